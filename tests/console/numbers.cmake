mentry_add_test(console_numbers_tests
    SOURCES TextToNumberSingle_test.cpp TextToNumberKinds_test.cpp TextToNumberMpfr_test.cpp
            ExtendedArithmetic_test.cpp MpfrDecimalModel.cpp
    LIBS mentry_console ${MPFR_LIBRARY} ${GMP_LIBRARY}
    EMULATED)
