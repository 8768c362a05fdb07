list(APPEND HOST_SOURCES Cp437.cpp KeyDecoder.cpp TerminalKeyboard.cpp)
