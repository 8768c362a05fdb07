list(APPEND CONSOLE_SOURCES RedirectedInput.cpp KeyPoll.cpp EditLine.cpp LineEditorKeys.cpp
     LineEditor.cpp FieldSplit.cpp FieldInput.cpp)
