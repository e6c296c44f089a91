#include "editions/qt/qt_display.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace pagebits::editions {

namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

[[noreturn]] void SayNoDisplay(const std::string& program, const std::string& reason) {
  std::fprintf(stderr, "%s: cannot open a display (%s): run it in a graphical session\n", program.c_str(),
               reason.c_str());
  std::fflush(stderr);
  // Qt is half made here; nothing of it is to be torn down.
  std::_Exit(1);
}

// What Qt says while the application is being made: kept, and passed on once
// it is made; a fatal message (no platform could be started) ends the program.
struct HeldMessage {
  QtMsgType type;
  std::string category;
  QString text;
};
struct Opening {
  const std::string* program;
  std::vector<HeldMessage> held;
};

// Qt's message handler is a plain function without user data: this points to
// the one opening under way, and only while its QApplication is being made.
Opening* opening_under_way = nullptr;

void HoldOrEnd(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) SayNoDisplay(*opening_under_way->program, NoDisplayReason(true));
  opening_under_way->held.push_back({type, context.category != nullptr ? context.category : "", text});
}

}  // namespace

std::string NoDisplayReason(bool tried) {
  const std::string platform = Environment("QT_QPA_PLATFORM");
  const std::string display = Environment("DISPLAY");
  const std::string wayland = Environment("WAYLAND_DISPLAY");
#if defined(_WIN32) || defined(__APPLE__)
  // The system's own window system is always there.
  if (platform.empty()) return tried ? "the window system cannot be started" : "";
#endif
  if (!platform.empty()) return tried ? "QT_QPA_PLATFORM=" + platform + " cannot be started" : "";
  if (display.empty() && wayland.empty()) return "DISPLAY is not set";
  if (!tried) return "";
  return !display.empty() ? "no connection to DISPLAY=" + display : "no connection to WAYLAND_DISPLAY=" + wayland;
}

std::unique_ptr<QApplication> OpenApplication(int& argc, char** argv) {
  const std::string program =
      argc > 0 && argv[0] != nullptr ? std::filesystem::path(argv[0]).filename().string() : "pagebits";
  if (const std::string reason = NoDisplayReason(false); !reason.empty()) SayNoDisplay(program, reason);
  Opening opening{&program, {}};
  opening_under_way = &opening;
  const QtMessageHandler previous = qInstallMessageHandler(HoldOrEnd);
  auto application = std::make_unique<QApplication>(argc, argv);
  qInstallMessageHandler(previous);
  opening_under_way = nullptr;
  for (const HeldMessage& message : opening.held) {
    const QMessageLogContext context(nullptr, 0, nullptr, message.category.c_str());
    if (previous != nullptr) previous(message.type, context, message.text);
  }
  return application;
}

}  // namespace pagebits::editions
