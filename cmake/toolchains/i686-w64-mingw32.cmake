# Cross build for i686-w64-mingw32 with Debian's MinGW-w64 compilers of the
# posix thread model (std::thread and std::mutex work). The libraries come
# from scripts/build_windows_deps.sh, which installs them below
# PAGEBITS_WINDOWS_DEPS (default: build/windows-deps/i686-w64-mingw32 of the
# source tree).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(PAGEBITS_WINDOWS_TRIPLET i686-w64-mingw32)
# Floating point on SSE2 as on x86_64, not on the x87 unit, whose 80-bit
# intermediates round differently: the same picture gives the same bits.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
include(${CMAKE_CURRENT_LIST_DIR}/mingw_common.cmake)
