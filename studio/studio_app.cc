#include "studio/studio_app.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QSettings>
#include <QStringList>
#include <QTranslator>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "studio/studio_settings.h"
#include "studio/studio_window.h"

namespace pagebits::studio {

namespace {

// Takes `--max-memory MIB` (or `--max-memory=MIB`) out of `arguments` into
// `budget`; false when its value is not a budget.
bool TakeMemoryBudget(QStringList& arguments, std::optional<std::uint64_t>& budget) {
  static const QString kOption = "--max-memory";
  for (qsizetype i = 0; i < arguments.size();) {
    QString value;
    if (arguments[i] == kOption) {
      if (i + 1 >= arguments.size()) return false;
      value = arguments[i + 1];
      arguments.remove(i, 2);
    } else if (arguments[i].startsWith(kOption + "=")) {
      value = arguments[i].mid(kOption.size() + 1);
      arguments.remove(i);
    } else {
      ++i;
      continue;
    }
    budget = ParseMemoryBudget(value.toStdString());
    if (!budget) return false;
  }
  return true;
}

}  // namespace

bool InstallTranslation(QTranslator& translator) {
  // The .qm files are built into the program as resources under :/i18n.
  if (!translator.load(QLocale(), "pagebits_studio", "_", ":/i18n")) return false;
  return QCoreApplication::installTranslator(&translator);
}

int RunStudio(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName("pagebits-studio");
  QApplication::setOrganizationName("pagebits");
  QApplication::setApplicationDisplayName("pagebits studio");
  QApplication::setWindowIcon(QIcon(":/icons/pagebits-studio.svg"));
  QApplication::setDesktopFileName("pagebits-studio");
  QTranslator translator;
  InstallTranslation(translator);
  QTranslator qt_translator;
  if (qt_translator.load(QLocale(), "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(&qt_translator);
  }

  QStringList pictures = QApplication::arguments();
  pictures.removeFirst();
  std::optional<std::uint64_t> budget;
  if (!TakeMemoryBudget(pictures, budget)) {
    std::fputs("pagebits-studio: --max-memory must be a whole number of MiB from 1 to 1048576\n", stderr);
    return 2;
  }
  QSettings settings;  // ~/.config/pagebits/pagebits-studio.conf
  StudioWindow window(settings);
  if (budget) window.SetMemoryBudget(*budget);
  window.show();
  window.OpenFiles(pictures);
  return QApplication::exec();
}

}  // namespace pagebits::studio
