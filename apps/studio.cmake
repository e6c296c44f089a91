# pagebits-studio, its desktop entry and its icon.
if(PAGEBITS_GUI)
  add_executable(pagebits-studio pagebits_studio_main.cc)
  target_link_libraries(pagebits-studio PRIVATE pagebits_studio_qt)
  set_target_properties(pagebits-studio PROPERTIES WIN32_EXECUTABLE ON)
  install(TARGETS pagebits-studio RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/data/pagebits-studio.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/data/pagebits-studio.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()
