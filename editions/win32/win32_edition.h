// The whole program of one GUI edition over the Windows API.
#pragma once

#include "output/edition_profile.h"

namespace pagebits::shell {

// Runs the main window with the desktop folder from the registry, and gives
// the process's exit code.
int RunWin32Edition(const core::EditionProfile& profile);

}  // namespace pagebits::shell
