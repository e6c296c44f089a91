// The whole program of one GUI edition over this platform's toolkit: Qt
// Widgets, or the Windows API on Windows.
#pragma once

#include "output/edition_profile.h"

namespace pagebits::editions {

// Runs the main window with the desktop folder of this platform and gives
// the process's exit code.
int RunEdition(int argc, char** argv, const output::EditionProfile& profile);

}  // namespace pagebits::editions
