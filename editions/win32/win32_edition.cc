/*
 * RunEdition ignores the command line and hands over to RunWin32Edition, whose toolkit lives on
 * the stack and closes its window once the main-window loop returns.
 */
#include "editions/win32/win32_edition.h"

#include "editions/desktop_folder.h"
#include "editions/edition.h"
#include "editions/main_window.h"
#include "editions/win32/win32_toolkit.h"

namespace pagebits::editions {

int RunWin32Edition(const output::EditionProfile& profile) {
  Win32Toolkit toolkit;
  return RunMainWindow(toolkit, profile, [] { return FindDesktopFolder(); });
}

int RunEdition(int, char**, const output::EditionProfile& profile) { return RunWin32Edition(profile); }

}  // namespace pagebits::editions
