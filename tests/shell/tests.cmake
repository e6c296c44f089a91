# Shell tests: the main-window logic under a scripted toolkit, the registry
# reader and desktop folder lookup, and (with the GUI) the Qt binding under
# the offscreen platform and whole editions under Xvfb.
pagebits_test(main_window_test main_window_test.cc pagebits_shell pagebits_test_support)
pagebits_test(registry_test registry_test.cc pagebits_shell)
if(NOT WIN32)
  pagebits_test(xdg_registry_test xdg_registry_test.cc pagebits_shell pagebits_test_support)
endif()

# The Windows registry backend is not built here; its unit must still compile for Windows.
find_program(PAGEBITS_MINGW_CXX NAMES x86_64-w64-mingw32-g++ x86_64-w64-mingw32-g++-posix)
if(PAGEBITS_MINGW_CXX AND NOT WIN32)
  add_test(NAME shell_win32_registry_compiles
    COMMAND ${PAGEBITS_MINGW_CXX} -std=c++20 -fsyntax-only -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Werror
            -I${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/shell/win32_registry.cc)
endif()

if(PAGEBITS_GUI AND NOT WIN32)
  find_package(Qt6 REQUIRED COMPONENTS Test)
  pagebits_test(qt_toolkit_test qt_toolkit_test.cc pagebits_shell_qt Qt6::Test pagebits_test_support)
endif()

# Whole editions under a private Xvfb server, driven by xdotool.
if(PAGEBITS_GUI AND NOT WIN32)
  find_program(PAGEBITS_XVFB Xvfb)
  find_program(PAGEBITS_XDOTOOL xdotool)
  find_package(X11)
  if(PAGEBITS_XVFB AND PAGEBITS_XDOTOOL AND X11_FOUND)
    add_executable(x11_test_tool x11_test_tool.cc)
    target_link_libraries(x11_test_tool PRIVATE X11::X11)
    foreach(edition 128x64 84x48)
      add_test(NAME xvfb_convert${edition}
        COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/xvfb_edition_test.sh $<TARGET_FILE:convert${edition}>
                $<TARGET_FILE:pagebits> ${edition} $<TARGET_FILE:x11_test_tool>)
      set_tests_properties(xvfb_convert${edition} PROPERTIES TIMEOUT 120 ENVIRONMENT "PATH=$ENV{PATH}")
    endforeach()
  else()
    message(STATUS "Xvfb, xdotool or Xlib not found: the editions are not tested under Xvfb")
  endif()
endif()

# The documentation's screenshots (docs/convert128x64.png, docs/convert84x48.png) come from this tool.
if(PAGEBITS_GUI AND NOT WIN32)
  add_executable(pagebits_screenshot screenshot_main.cc)
  target_link_libraries(pagebits_screenshot PRIVATE pagebits_shell_qt)
endif()
