# screen tests
mentry_add_test(console_text_screen_test
    SOURCES TextScreen_test.cpp
    LIBS mentry_console
    EMULATED)
mentry_add_test(console_output_test
    SOURCES ConsoleOutput_test.cpp ConsoleOutputControlBytes_test.cpp
            ConsoleOutputLayouts_test.cpp ConsoleOutputRedirected_test.cpp
            ConsoleOutputChannel_test.cpp ConsoleOutputDirect_test.cpp
            ConsoleOutputNumbers_test.cpp
    LIBS mentry_console
    EMULATED)
