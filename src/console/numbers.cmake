list(APPEND CONSOLE_SOURCES TextToNumber.cpp)
