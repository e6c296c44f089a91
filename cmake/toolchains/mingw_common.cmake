# What both MinGW-w64 toolchain files share; PAGEBITS_WINDOWS_TRIPLET is set
# by the file that includes this one.
set(CMAKE_C_COMPILER ${PAGEBITS_WINDOWS_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PAGEBITS_WINDOWS_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${PAGEBITS_WINDOWS_TRIPLET}-windres)
set(CMAKE_AR ${PAGEBITS_WINDOWS_TRIPLET}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${PAGEBITS_WINDOWS_TRIPLET}-ranlib CACHE FILEPATH "")

if(NOT PAGEBITS_WINDOWS_DEPS)
  set(PAGEBITS_WINDOWS_DEPS ${CMAKE_CURRENT_LIST_DIR}/../../build/windows-deps/${PAGEBITS_WINDOWS_TRIPLET})
endif()
get_filename_component(PAGEBITS_WINDOWS_DEPS "${PAGEBITS_WINDOWS_DEPS}" ABSOLUTE)
set(PAGEBITS_WINDOWS_DEPS "${PAGEBITS_WINDOWS_DEPS}" CACHE PATH "Prefix of the cross-built libraries")

# Libraries and headers from the cross prefixes only; programs from the host.
set(CMAKE_FIND_ROOT_PATH ${PAGEBITS_WINDOWS_DEPS} /usr/${PAGEBITS_WINDOWS_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Static archives only, so that the programs need no DLL beyond Windows' own.
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)

# The C and C++ runtimes and winpthreads linked in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Tests and the end-to-end run go through Wine.
find_program(PAGEBITS_WINE NAMES wine wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(PAGEBITS_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PAGEBITS_WINE})
endif()

# The Windows platform files put the import libraries first again; zlib is
# named outright, as its package ships both kinds.
set(ZLIB_LIBRARY /usr/${PAGEBITS_WINDOWS_TRIPLET}/lib/libz.a CACHE FILEPATH "")
set(ZLIB_INCLUDE_DIR /usr/${PAGEBITS_WINDOWS_TRIPLET}/include CACHE PATH "")
