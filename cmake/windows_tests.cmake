# The editions under Wine in a private Xvfb server, driven by xdotool. The
# saved files are compared with pagebits.exe and, when PAGEBITS_LINUX_PAGEBITS
# names a Linux build of pagebits, with that too.
set(PAGEBITS_LINUX_PAGEBITS "" CACHE FILEPATH "A Linux pagebits to compare the Windows programs with")
find_program(PAGEBITS_XVFB Xvfb)
find_program(PAGEBITS_XDOTOOL xdotool)
find_program(PAGEBITS_WINEBOOT wineboot)
if(PAGEBITS_GUI AND CMAKE_CROSSCOMPILING_EMULATOR AND PAGEBITS_XVFB AND PAGEBITS_XDOTOOL AND PAGEBITS_WINEBOOT)
  foreach(edition 128x64 84x48)
    add_test(NAME wine_convert${edition}
      COMMAND bash ${PROJECT_SOURCE_DIR}/tests/editions/wine_edition_test.sh $<TARGET_FILE:convert${edition}>
              $<TARGET_FILE:pagebits> ${edition} ${PROJECT_SOURCE_DIR}/samples/logo.bmp "${PAGEBITS_LINUX_PAGEBITS}")
    set_tests_properties(wine_convert${edition} PROPERTIES TIMEOUT 300 ENVIRONMENT "PAGEBITS_WINE=${CMAKE_CROSSCOMPILING_EMULATOR}")
  endforeach()
else()
  message(STATUS "Wine, Xvfb or xdotool not found: the editions are not tested under Wine")
endif()
