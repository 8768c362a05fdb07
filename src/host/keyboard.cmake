list(APPEND HOST_SOURCES Cp437.cpp KeyDecoder.cpp KeyScanCodes.cpp KeySequenceTable.cpp KeyTables.cpp KeyNames.cpp
     TerminalKeyboard.cpp)
