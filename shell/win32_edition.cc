#include "shell/win32_edition.h"

#include "shell/desktop_folder.h"
#include "shell/edition.h"
#include "shell/main_window.h"
#include "shell/win32_toolkit.h"

namespace pagebits::shell {

int RunWin32Edition(const core::EditionProfile& profile) {
  Win32Toolkit toolkit;
  return RunMainWindow(toolkit, profile, [] { return FindDesktopFolder(); });
}

int RunEdition(int, char**, const core::EditionProfile& profile) { return RunWin32Edition(profile); }

}  // namespace pagebits::shell
