# Windows builds (MinGW-w64 cross builds from cmake/toolchains/): static
# picture libraries, the wide-character Windows API, GoogleTest built from
# Debian's googletest sources when no Windows build of it is installed.

add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)

# The static archives need what they were built against.
if(TARGET TIFF::TIFF)
  set_property(TARGET TIFF::TIFF APPEND PROPERTY INTERFACE_LINK_LIBRARIES JPEG::JPEG ZLIB::ZLIB)
endif()
if(TARGET PNG::PNG)
  set_property(TARGET PNG::PNG APPEND PROPERTY INTERFACE_LINK_LIBRARIES ZLIB::ZLIB)
endif()

if(PAGEBITS_TESTS)
  find_package(GTest QUIET)
  if(NOT GTest_FOUND)
    set(PAGEBITS_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources (Debian's googletest package)")
    if(NOT EXISTS ${PAGEBITS_GOOGLETEST_SOURCE}/CMakeLists.txt)
      message(FATAL_ERROR "No GoogleTest for Windows: install Debian's googletest package or set PAGEBITS_TESTS=OFF")
    endif()
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
    add_subdirectory(${PAGEBITS_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
    # googletest's own build names its targets GTest::gtest and so on.
  endif()
endif()

# Fuzzing and benchmarks need clang's libFuzzer and Google Benchmark: not here.
set(PAGEBITS_FUZZ OFF CACHE BOOL "" FORCE)
set(PAGEBITS_BENCH OFF CACHE BOOL "" FORCE)
