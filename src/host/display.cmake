# The display side: the renderer, the terminal's settings and signals, and the console device.
list(APPEND HOST_SOURCES
    Sgr.cpp
    GlyphTable.cpp
    TerminalRenderer.cpp
    ExitList.cpp
    Signals.cpp
    TerminalSession.cpp
    TerminalDevice.cpp)
