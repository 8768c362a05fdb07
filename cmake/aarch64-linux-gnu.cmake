# Cross-building for aarch64 with Debian's cross compiler (g++-aarch64-linux-gnu) against the
# arm64 libraries of dpkg's multiarch; the test programs run under qemu-user.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
# The programs run with the arm64 C and C++ runtime of multiarch (libc6:arm64, libstdc++6:arm64),
# whose loader is /lib/ld-linux-aarch64.so.1. Not the cross toolchain's copy under
# /usr/aarch64-linux-gnu: with that one (qemu-aarch64 -L) a forked child never returns.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)
# pkg-config reads the arm64 .pc files only.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
