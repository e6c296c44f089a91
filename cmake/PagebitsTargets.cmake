# pagebits_library(NAME SOURCES ... DEPS ...): one static library per unit.
function(pagebits_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# Under an emulator (Wine for the Windows build) the test lists are read when
# CTest starts, one program at a time, not by the build's parallel jobs, and
# the emulator gets time to start on a busy machine.
if(CMAKE_CROSSCOMPILING_EMULATOR)
  set(PAGEBITS_TEST_DISCOVERY DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 300)
else()
  set(PAGEBITS_TEST_DISCOVERY DISCOVERY_TIMEOUT 60)
endif()

# pagebits_test(NAME SOURCE LIBS ...): one test program per test file.
function(pagebits_test name source)
  add_executable(${name} ${source})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main)
  gtest_discover_tests(${name} ${PAGEBITS_TEST_DISCOVERY}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;PAGEBITS_BIN_DIR=${PROJECT_BINARY_DIR}/apps")
endfunction()
