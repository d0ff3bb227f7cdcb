# Cross-builds tasknote.exe for 64-bit Windows with Debian's mingw-w64 (the
# posix-threads compilers), statically linked: one .exe that needs only the
# system's own DLLs. Programs built here (the unit tests) run under wine, in
# a wine prefix of the build tree's own, so that ctest and GoogleTest's test
# discovery work as on a native build.
#
#   cmake -S . -B build-windows --toolchain cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TASKNOTE_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TASKNOTE_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TASKNOTE_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${TASKNOTE_MINGW}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TASKNOTE_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C and C++ runtimes and winpthread go into the .exe.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# wine keeps its prefix (about 700 MB once set up) in the build tree, not in
# the home directory, and stays quiet: its warnings would land on the
# console under test.
set(TASKNOTE_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
set(CMAKE_CROSSCOMPILING_EMULATOR
    /usr/bin/env;WINEPREFIX=${TASKNOTE_WINE_PREFIX};WINEDEBUG=-all;wine)
