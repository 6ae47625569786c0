# Cross-compiling for 64-bit Windows with mingw-w64 (posix threads).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TV_TRIPLE x86_64-w64-mingw32)
set(TV_ARCH x64)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-common.cmake)
