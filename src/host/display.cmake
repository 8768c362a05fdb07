# display sources: list(APPEND HOST_SOURCES ...)
