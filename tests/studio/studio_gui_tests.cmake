# The studio's window under the offscreen platform, and the whole program under Xvfb.
if(PAGEBITS_GUI)
  find_package(Qt6 REQUIRED COMPONENTS Test)
  pagebits_test(studio_window_test studio_window_test.cc pagebits_studio_qt Qt6::Test pagebits_test_support)
endif()

# The whole program under a private Xvfb server, driven by xdotool, with the
# shell tests' X11 helper drawing its picture.
if(PAGEBITS_GUI AND NOT WIN32 AND TARGET x11_test_tool)
  add_test(NAME xvfb_pagebits_studio
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/xvfb_studio_test.sh $<TARGET_FILE:pagebits-studio>
            $<TARGET_FILE:pagebits> $<TARGET_FILE:x11_test_tool>)
  set_tests_properties(xvfb_pagebits_studio PROPERTIES TIMEOUT 120 ENVIRONMENT "PATH=$ENV{PATH}")
endif()
