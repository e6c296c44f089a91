// Starting a Qt window program where there may be no display to open. Qt
// ends such a program with abort() (exit 134) and several lines of its own;
// here it is one line and exit code 1:
//   convert128x64: cannot open a display (DISPLAY is not set): run it in a graphical session
#pragma once

#include <memory>
#include <string>

#include <QApplication>

namespace pagebits::editions {

// Why the window system a Qt program would use cannot be had, from the
// environment Qt reads: the platform chosen (QT_QPA_PLATFORM), or the X11 or
// Wayland display. `tried` tells whether Qt has already tried and failed.
// Empty when the environment names something to try.
std::string NoDisplayReason(bool tried);

// The QApplication over argc and argv. Where there is no display (the
// environment names none, or the one it names cannot be opened), prints
// "<program>: cannot open a display (<reason>): run it in a graphical
// session" on standard error, the program's name from argv[0], and ends the
// process with exit code 1. Qt's own messages of a start that works are
// passed on as they came.
std::unique_ptr<QApplication> OpenApplication(int& argc, char** argv);

}  // namespace pagebits::editions
