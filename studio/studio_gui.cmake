# The studio's Qt window, its Russian translation (built into the program)
# and its icon.
if(PAGEBITS_GUI)
  find_package(Qt6 REQUIRED COMPONENTS Widgets Concurrent)
  find_package(Qt6 QUIET COMPONENTS LinguistTools)
  pagebits_library(pagebits_studio_qt
    SOURCES qt_settings_store.cc picture_image.cc display_view.cc studio_window.cc studio_app.cc
    DEPS pagebits_studio_model Qt6::Widgets Qt6::Concurrent)
  set_target_properties(pagebits_studio_qt PROPERTIES AUTOMOC ON)
  qt_add_resources(pagebits_studio_qt pagebits_studio_icons
    PREFIX /icons BASE ${PROJECT_SOURCE_DIR}/data FILES ${PROJECT_SOURCE_DIR}/data/pagebits-studio.svg)
  if(TARGET Qt6::lrelease)
    qt_add_translations(pagebits_studio_qt
      TS_FILES ${CMAKE_CURRENT_SOURCE_DIR}/translations/pagebits_studio_ru.ts
      RESOURCE_PREFIX /i18n LUPDATE_OPTIONS -no-obsolete -I ${PROJECT_SOURCE_DIR})
  else()
    message(WARNING "Qt6LinguistTools (Debian: qt6-tools-dev, qt6-l10n-tools) not found: the studio is built "
                    "without its Russian translation")
  endif()
endif()
