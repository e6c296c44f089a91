// The studio program: the application, its translation, the window, and the
// pictures named on the command line.
#pragma once

class QTranslator;

namespace pagebits::studio {

// Installs the translation of the system's language when there is one; false when none is.
bool InstallTranslation(QTranslator& translator);
// Installs Qt's own translation (its dialogs' buttons and labels) of the
// system's language from Qt's translations folder; false when none is there.
bool InstallQtTranslation(QTranslator& translator);

// Runs the studio; the exit code of the event loop.
int RunStudio(int argc, char** argv);

}  // namespace pagebits::studio
