# keyboard tests
