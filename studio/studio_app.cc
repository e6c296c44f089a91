#include "studio/studio_app.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QSettings>
#include <QStringList>
#include <QTranslator>

#include "studio/studio_window.h"

namespace pagebits::studio {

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

  QSettings settings;  // ~/.config/pagebits/pagebits-studio.conf
  StudioWindow window(settings);
  window.show();
  QStringList pictures = QApplication::arguments();
  pictures.removeFirst();
  window.OpenFiles(pictures);
  return QApplication::exec();
}

}  // namespace pagebits::studio
