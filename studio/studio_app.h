// The studio program: the application, its translation, the window, and the
// pictures named on the command line.
#pragma once

class QTranslator;

namespace pagebits::studio {

// Installs the translation of the system's language when there is one; false when none is.
bool InstallTranslation(QTranslator& translator);

// Runs the studio; the exit code of the event loop.
int RunStudio(int argc, char** argv);

}  // namespace pagebits::studio
