# display tests: the renderer and its colours against a libvterm screen, the exit list; the
# terminal device through a pseudo-terminal, driven by a probe program.
mentry_add_test(host_renderer_tests
    SOURCES RendererTest.cpp SgrTest.cpp ExitListTest.cpp
    LIBS mentry_host PkgConfig::VTERM
    EMULATED)
# The terminal device's tests need a real pseudo-terminal and real time: not under an emulator.
if(NOT MENTRY_EMULATED)
    add_executable(display_probe display_probe.cpp)
    target_link_libraries(display_probe PRIVATE mentry_host mentry_warnings)

    mentry_add_test(host_display_pty_tests
        SOURCES DisplayPtyTest.cpp
        LIBS mentry_host mentry_testsupport)
    target_compile_definitions(host_display_pty_tests PRIVATE
        DISPLAY_PROBE="$<TARGET_FILE:display_probe>")
    add_dependencies(host_display_pty_tests display_probe)
endif()
