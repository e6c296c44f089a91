# The shell: toolkit interface, main-window logic, registry and desktop folder;
# the Qt binding when the GUI is built.
if(WIN32)
  set(pagebits_native_registry win32_registry.cc)
else()
  set(pagebits_native_registry xdg_registry.cc)
endif()
pagebits_library(pagebits_shell
  SOURCES toolkit.cc main_window.cc registry.cc memory_registry.cc desktop_folder.cc ${pagebits_native_registry}
  DEPS pagebits_conversion)
if(WIN32)
  target_link_libraries(pagebits_shell PUBLIC advapi32)
endif()

if(PAGEBITS_GUI AND NOT WIN32)
  pagebits_library(pagebits_shell_qt SOURCES qt_toolkit.cc qt_edition.cc DEPS pagebits_shell Qt6::Widgets)
  add_library(pagebits_shell_gui ALIAS pagebits_shell_qt)
endif()
# On Windows the editions use the Win32 binding instead, and no Qt.
if(PAGEBITS_GUI AND WIN32)
  pagebits_library(pagebits_shell_win32 SOURCES win32_toolkit.cc win32_edition.cc
    DEPS pagebits_shell comctl32 comdlg32 gdi32 user32 shell32)
  add_library(pagebits_shell_gui ALIAS pagebits_shell_win32)
endif()
