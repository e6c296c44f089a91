# The shell: toolkit interface, main-window logic, registry and desktop folder;
# the Qt binding when the GUI is built.
if(WIN32)
  set(pagebits_native_registry win32_registry.cc)
else()
  set(pagebits_native_registry xdg_registry.cc)
endif()
pagebits_library(pagebits_shell
  SOURCES toolkit.cc main_window.cc registry.cc memory_registry.cc desktop_folder.cc ${pagebits_native_registry}
  DEPS pagebits_conversion pagebits_pipeline)
if(WIN32)
  target_link_libraries(pagebits_shell PUBLIC advapi32)
endif()

if(PAGEBITS_GUI)
  pagebits_library(pagebits_shell_qt SOURCES qt_toolkit.cc qt_edition.cc DEPS pagebits_shell Qt6::Widgets)
endif()
