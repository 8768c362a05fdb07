list(APPEND CONSOLE_SOURCES TextScreen.cpp ConsoleOutput.cpp)
