# display tests
