# Cross build for x86_64-w64-mingw32 with Debian's MinGW-w64 compilers of the
# posix thread model (std::thread and std::mutex work). The libraries come
# from scripts/build_windows_deps.sh, which installs them below
# PAGEBITS_WINDOWS_DEPS (default: build/windows-deps/x86_64-w64-mingw32 of the
# source tree).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(PAGEBITS_WINDOWS_TRIPLET x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw_common.cmake)
