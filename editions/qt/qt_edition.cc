/*
 * Makes the QApplication before the toolkit, whose widgets need it, then runs the main window over
 * both. Locals are destroyed in reverse order, so the toolkit's widgets go before the application.
 */
#include "editions/qt/qt_edition.h"

#include "editions/desktop_folder.h"
#include "editions/edition.h"
#include "editions/main_window.h"
#include "editions/qt/qt_display.h"
#include "editions/qt/qt_toolkit.h"

namespace pagebits::editions {

int RunQtEdition(int argc, char** argv, const output::EditionProfile& profile) {
  const auto application = OpenApplication(argc, argv);
  QtToolkit toolkit;
  return RunMainWindow(toolkit, profile, [] { return FindDesktopFolder(); });
}

int RunEdition(int argc, char** argv, const output::EditionProfile& profile) {
  return RunQtEdition(argc, argv, profile);
}

}  // namespace pagebits::editions
