// The whole program of one GUI edition over Qt.
#pragma once

#include "output/edition_profile.h"

namespace pagebits::editions {

// Makes the Qt application, runs the main window with the desktop folder of
// this platform, and gives the process's exit code.
int RunQtEdition(int argc, char** argv, const output::EditionProfile& profile);

}  // namespace pagebits::editions
