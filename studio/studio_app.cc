#include "studio/studio_app.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QSettings>
#include <QStringList>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>

#include "editions/qt/qt_display.h"
#include "studio/studio_arguments.h"
#include "studio/studio_window.h"

namespace pagebits::studio {

bool InstallTranslation(QTranslator& translator) {
  // The .qm files are built into the program as resources under :/i18n.
  if (!translator.load(QLocale(), "pagebits_studio", "_", ":/i18n")) return false;
  return QCoreApplication::installTranslator(&translator);
}

bool InstallQtTranslation(QTranslator& translator) {
  if (!translator.load(QLocale(), "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) return false;
  return QCoreApplication::installTranslator(&translator);
}

int RunStudio(int argc, char** argv) {
  const StudioArguments arguments = ParseStudioArguments(argc, argv);
  switch (arguments.action) {
    case StudioArguments::Action::kHelp:
      std::fwrite(StudioUsage().data(), 1, StudioUsage().size(), stdout);
      return 0;
    case StudioArguments::Action::kVersion:
      std::printf("%s\n", StudioVersionLine().c_str());
      return 0;
    case StudioArguments::Action::kUsageError:
      std::fprintf(stderr, "pagebits-studio: %s\n", arguments.problem.c_str());
      return 2;
    case StudioArguments::Action::kRun:
      break;
  }
  // Qt is given no argument of the command line: each is a picture.
  int qt_argc = argc > 0 ? 1 : 0;
  const auto application = editions::OpenApplication(qt_argc, argv);
  QApplication::setApplicationName("pagebits-studio");
  QApplication::setOrganizationName("pagebits");
  QApplication::setApplicationDisplayName("pagebits studio");
  QApplication::setWindowIcon(QIcon(":/icons/pagebits-studio.svg"));
  QApplication::setDesktopFileName("pagebits-studio");
  QTranslator translator;
  InstallTranslation(translator);
  QTranslator qt_translator;
  InstallQtTranslation(qt_translator);

  QSettings settings;  // ~/.config/pagebits/pagebits-studio.conf
  StudioWindow window(settings);
  if (arguments.memory_budget) window.SetMemoryBudget(*arguments.memory_budget);
  window.show();
  QStringList pictures;
  for (const std::string& picture : arguments.pictures) pictures.push_back(QString::fromLocal8Bit(picture.c_str()));
  window.OpenFiles(pictures);
  const int status = QApplication::exec();
  // A load or recompute still running would keep the process alive until it
  // ends; the window wrote the settings as it closed, and nothing else is
  // left to save, so the process ends now.
  if (window.Working()) {
    std::fflush(nullptr);
    std::_Exit(status);
  }
  return status;
}

}  // namespace pagebits::studio
