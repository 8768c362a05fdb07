mentry_add_test(cp437_test SOURCES Cp437Test.cpp LIBS mentry_host EMULATED)
mentry_add_test(key_decoder_test
    SOURCES KeyDecoderTest.cpp KeyDecoderFamiliesTest.cpp
    LIBS mentry_host
    EMULATED)
mentry_add_test(terminal_keyboard_test SOURCES TerminalKeyboardTest.cpp LIBS mentry_host)
