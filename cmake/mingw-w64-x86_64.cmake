# Cross-building RVX.exe for 64-bit Windows with Debian's mingw-w64.
# The posix thread flavour is named explicitly: the plain x86_64-w64-mingw32-g++
# may be the win32 flavour, which has no std::mutex or std::thread.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Fully static: otherwise every program needs libwinpthread-1.dll and the C++
# runtime beside it, and fails to start without a word when they are missing.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Test programs run under Wine; scripts/with-wine prepares its prefix.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
