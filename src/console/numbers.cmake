list(APPEND CONSOLE_SOURCES TextToNumber.cpp NumberByteCursor.cpp NumberDecimalScan.cpp
     NumberBasedScan.cpp NumberExtendedArithmetic.cpp)
