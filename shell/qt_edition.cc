#include "shell/qt_edition.h"

#include "shell/desktop_folder.h"
#include "shell/edition.h"
#include "shell/main_window.h"
#include "shell/qt_display.h"
#include "shell/qt_toolkit.h"

namespace pagebits::shell {

int RunQtEdition(int argc, char** argv, const core::EditionProfile& profile) {
  const auto application = OpenApplication(argc, argv);
  QtToolkit toolkit;
  return RunMainWindow(toolkit, profile, [] { return FindDesktopFolder(); });
}

int RunEdition(int argc, char** argv, const core::EditionProfile& profile) { return RunQtEdition(argc, argv, profile); }

}  // namespace pagebits::shell
