# The studio's window under the offscreen platform, and the whole program under Xvfb.
if(PAGEBITS_GUI)
  find_package(Qt6 REQUIRED COMPONENTS Test)
  pagebits_test(studio_window_test studio_window_test.cc pagebits_studio_qt Qt6::Test pagebits_test_support)
endif()
