# input tests
mentry_add_test(console_key_poll_tests SOURCES KeyPoll_test.cpp LIBS mentry_console EMULATED)
mentry_add_test(console_line_editor_tests
    SOURCES LineEditor_test.cpp LineEditorEditLine_test.cpp RedirectedInput_test.cpp
    LIBS mentry_console
    EMULATED)
mentry_add_test(console_field_input_tests SOURCES FieldInput_test.cpp LIBS mentry_console EMULATED)
