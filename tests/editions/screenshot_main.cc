// Takes the screenshots of the documentation: builds the real window of one
// edition through the Qt binding, opens a picture through the main-window
// logic exactly as Open does, moves the slider if asked, and grabs the window.
//
//   pagebits_screenshot EDITION OUT.png [PICTURE [THRESHOLD]]
//
// EDITION is 128x64 or 84x48. Without PICTURE a sample picture is drawn and
// opened from a temporary BMP file. Besides OUT.png, a copy scaled
// up three times (nearest neighbour) is written as OUT-3x.png.
#include <QApplication>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QTemporaryDir>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "conversion/conversion.h"
#include "editions/main_window.h"
#include "editions/qt/qt_toolkit.h"
#include "output/edition_profile.h"

namespace {

// A picture with smooth shades, a disc and lettering, so that the threshold shows.
QImage SamplePicture() {
  QImage image(512, 256, QImage::Format_RGB32);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, 256);
  sky.setColorAt(0, QColor(20, 30, 90));
  sky.setColorAt(1, QColor(230, 160, 90));
  painter.fillRect(image.rect(), sky);
  QRadialGradient sun(QPointF(380, 110), 80);
  sun.setColorAt(0, QColor(255, 250, 220));
  sun.setColorAt(1, QColor(240, 120, 40));
  painter.setBrush(sun);
  painter.setPen(Qt::NoPen);
  painter.drawEllipse(QPointF(380, 110), 80, 80);
  painter.setBrush(QColor(15, 15, 25));
  const QPointF hills[] = {{0, 256}, {0, 190}, {120, 140}, {230, 200}, {330, 170}, {512, 215}, {512, 256}};
  painter.drawPolygon(hills, 7);
  QFont font("DejaVu Sans", 54, QFont::Bold);
  painter.setFont(font);
  painter.setPen(QColor(250, 250, 250));
  painter.drawText(QRect(24, 16, 300, 90), Qt::AlignLeft | Qt::AlignVCenter, "OLED");
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  if (argc < 3) {
    std::fprintf(stderr, "usage: pagebits_screenshot 128x64|84x48 OUT.png [PICTURE [THRESHOLD]]\n");
    return 2;
  }
  const std::string edition = argv[1];
  const pagebits::output::EditionProfile& profile =
      edition == "84x48" ? pagebits::output::kProfile84x48 : pagebits::output::kProfile128x64;
  const QString out = QString::fromLocal8Bit(argv[2]);
  std::string picture = argc > 3 ? argv[3] : "";
  QTemporaryDir scratch;
  if (picture.empty()) {
    const QString sample = scratch.filePath("sample.bmp");
    if (!scratch.isValid() || !SamplePicture().save(sample, "BMP")) return 1;
    picture = QFile::encodeName(sample).toStdString();
  }

  {  // Open would say so in a message box, which nobody is there to close.
    pagebits::conversion::Conversion conversion;
    if (!conversion.Load(picture).ok()) {
      std::fprintf(stderr, "pagebits_screenshot: %s: cannot be read\n", picture.c_str());
      return 1;
    }
  }

  pagebits::editions::QtToolkit toolkit;
  pagebits::editions::MainWindow window(toolkit, profile, [] { return std::string("\\"); });
  window.Start();
  window.OpenPath(picture);
  if (argc > 4) {
    toolkit.SetSliderPosition(pagebits::editions::kThresholdSlider, std::atoi(argv[4]));
    window.FollowSlider();
  }
  for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();

  const QImage shot = toolkit.window()->grab().toImage();
  const bool saved =
      shot.save(out) && shot.scaled(shot.size() * 3, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                            .save(QString(out).replace(".png", "-3x.png"));
  window.Finish();
  return saved ? 0 : 1;
}
