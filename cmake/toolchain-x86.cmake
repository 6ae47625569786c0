# Cross-compiling for 32-bit Windows with mingw-w64 (posix threads).
# SSE arithmetic keeps float results equal to the 64-bit build.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)
set(TV_TRIPLE i686-w64-mingw32)
set(TV_ARCH x86)
set(TV_ARCH_FLAGS "-msse2 -mfpmath=sse")
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-common.cmake)
