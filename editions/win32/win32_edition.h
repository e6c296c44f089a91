// The whole program of one GUI edition over the Windows API.
#pragma once

#include "output/edition_profile.h"

namespace pagebits::editions {

// Runs the main window with the desktop folder from the registry, and gives
// the process's exit code.
int RunWin32Edition(const output::EditionProfile& profile);

}  // namespace pagebits::editions
