list(APPEND CONSOLE_SOURCES RedirectedInput.cpp KeyPoll.cpp LineEditor.cpp FieldInput.cpp)
