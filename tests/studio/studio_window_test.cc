// The studio's window under the offscreen platform: each control reaches the
// model, and the preview and the code view show what the model then holds.
#include "studio/studio_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <QThread>
#include <QToolButton>
#include <QTranslator>
#include <QUrl>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "picture/image_store.h"
#include "studio/studio_app.h"
#include "tests/support/bitmap_text.h"
#include "tests/support/bmp_builder.h"
#include "tests/support/qt_modal.h"
#include "tests/support/sketch_mismatch_wording.h"
#include "tests/support/temp_dir.h"

extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libdbus-1.so\n"; }

namespace pagebits::studio {
namespace {

using testing::ReadFileText;
using testing::TempDir;
using testing::WhenModal;

QApplication& Application() {
  static int argc = 1;
  static char name[] = "studio_window_test";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication* application = new QApplication(argc, argv);
  return *application;
}

std::uint32_t Grey(int level) { return picture::MakeColour(level, level, level); }

std::vector<std::string> Rows(const picture::Bitmap& bitmap) { return picture::BitmapRows(bitmap); }

template <typename T>
T* Find(QWidget& window, const char* name) {
  T* widget = window.findChild<T*>(name);
  EXPECT_NE(widget, nullptr) << name;
  return widget;
}

// Chooses the item of `combo` whose text contains `text`.
void Choose(QWidget& window, const char* combo_name, const QString& text) {
  auto* combo = Find<QComboBox>(window, combo_name);
  if (combo == nullptr) return;
  const int index = combo->findText(text, Qt::MatchContains);
  ASSERT_GE(index, 0) << combo_name << ": " << text.toStdString();
  combo->setCurrentIndex(index);
  // The window recomputes on another thread: the checks that follow see its result.
  if (auto* studio = qobject_cast<StudioWindow*>(&window)) studio->WaitForLoad();
}

class StudioWindowTest : public ::testing::Test {
 protected:
  StudioWindowTest() : settings_(QString::fromStdString(dir_.File("studio.ini")), QSettings::IniFormat) {
    Application();
  }

  // An 8x3 ramp: column x has grey level 32x + 16.
  std::string Ramp() {
    return dir_.Write("ramp.bmp", testing::MakeBmp24(8, 3, [](int x, int) { return Grey(32 * x + 16); }));
  }
  std::string Flat(int level, const std::string& name) {
    return dir_.Write(name, testing::MakeBmp24(8, 3, [level](int, int) { return Grey(level); }));
  }

  std::unique_ptr<StudioWindow> OpenRamp() {
    auto window = std::make_unique<StudioWindow>(settings_);
    window->show();
    window->OpenFiles({QString::fromStdString(Ramp())});
    window->WaitForLoad();
    Find<QSpinBox>(*window, "width")->setValue(8);
    Find<QSpinBox>(*window, "height")->setValue(3);
    window->WaitForLoad();
    return window;
  }

  static QString Code(QWidget& window) { return Find<QPlainTextEdit>(window, "code")->toPlainText(); }

  TempDir dir_;
  QSettings settings_;
};

TEST_F(StudioWindowTest, EachControlChangesThePreviewOrTheText) {
  struct Case {
    const char* what;
    std::function<void(QWidget&)> change;
    std::vector<std::string> preview;  // as drawn after the change
    QString code_has;                  // in the code view after the change
  };
  const std::vector<Case> cases = {
      {"threshold spin box", [](QWidget& w) { Find<QSpinBox>(w, "threshold")->setValue(200); },
       std::vector<std::string>(3, "......##"), "0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x07, 0x07,"},
      {"threshold slider", [](QWidget& w) { Find<QSlider>(w, "threshold_slider")->setValue(20); },
       std::vector<std::string>(3, ".#######"), "0x00, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07,"},
      {"invert", [](QWidget& w) { Find<QCheckBox>(w, "invert")->setChecked(true); },
       std::vector<std::string>(3, "####...."), "0x07, 0x07, 0x07, 0x07, 0x00, 0x00, 0x00, 0x00,"},
      {"dither", [](QWidget& w) { Choose(w, "dither", "Bayer"); }, {"#.#.####", "...#.#.#", "..#.#.##"},
       "0x01, 0x00, 0x05, 0x02, 0x05, 0x03, 0x05, 0x07,"},
      {"flip", [](QWidget& w) { Choose(w, "flip", "Horizontal"); }, std::vector<std::string>(3, "####...."), ""},
      {"rotate", [](QWidget& w) { Choose(w, "rotate", "180"); }, std::vector<std::string>(3, "####...."), ""},
      {"fit", [](QWidget& w) { Choose(w, "fit", "Centre"); }, std::vector<std::string>(3, "....####"), ""},
      {"size preset", [](QWidget& w) { Choose(w, "size", "84 x 48"); }, {}, "0x01F8 Bites"},
      {"layout", [](QWidget& w) { Choose(w, "layout", "bit 7"); }, std::vector<std::string>(3, "....####"),
       "0x00, 0x00, 0x00, 0x00, 0xE0, 0xE0, 0xE0, 0xE0,"},
      {"format", [](QWidget& w) { Choose(w, "format", "header"); }, std::vector<std::string>(3, "....####"),
       "#define logo_WIDTH 8"},
      {"target", [](QWidget& w) { Choose(w, "target", "Plain"); }, std::vector<std::string>(3, "....####"),
       "const uint8_t logo[]={"},
      {"name", [](QWidget& w) {
         auto* name = Find<QLineEdit>(w, "name");
         name->selectAll();
         QTest::keyClicks(name, "splash");
       }, std::vector<std::string>(3, "....####"), "const uint8_t splash[] PROGMEM={"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    settings_.clear();
    auto window = OpenRamp();
    const QString before = Code(*window);
    ASSERT_FALSE(before.isEmpty());
    c.change(*window);
    window->WaitForLoad();
    if (!c.preview.empty()) {
      EXPECT_EQ(Rows(window->display_view().bitmap()), c.preview);
    }
    EXPECT_EQ(window->display_view().bitmap(), window->model().preview());
    EXPECT_EQ(Code(*window).toStdString(), window->model().code_text());
    if (!c.code_has.isEmpty()) {
      EXPECT_NE(before, Code(*window));
      EXPECT_TRUE(Code(*window).contains(c.code_has)) << Code(*window).toStdString();
    }
  }
}

TEST_F(StudioWindowTest, SketchFixesFormatAndLayout) {
  auto window = OpenRamp();
  Choose(*window, "size", "128 x 64");
  Choose(*window, "sketch", "U8g2");
  EXPECT_FALSE(Find<QComboBox>(*window, "layout")->isEnabled());
  EXPECT_FALSE(Find<QComboBox>(*window, "format")->isEnabled());
  EXPECT_TRUE(Find<QComboBox>(*window, "layout")->currentText().contains("bit 0 left"));
  EXPECT_TRUE(Code(*window).contains("// demo_graphics/demo_graphics.ino"));
  EXPECT_TRUE(window->BannerText().isEmpty());
  // A size the library has no display for says so in the banner and leaves no code.
  Choose(*window, "size", "96 x 16");
  EXPECT_TRUE(window->BannerText().contains("96 x 16")) << window->BannerText().toStdString();
  EXPECT_TRUE(Code(*window).isEmpty());
  EXPECT_FALSE(Find<QPushButton>(*window, "copy")->isEnabled());
}

// The studio words a sketch that cannot be made in its own controls (the
// sizes it offers), not in pagebits' options.
TEST_F(StudioWindowTest, ASketchMismatchNamesTheSizesToChoose) {
  for (const testing::SketchMismatchWording& c : testing::kSketchMismatchWordings) {
    if (c.studio == nullptr) continue;
    const auto mismatch = output::FindSketchMismatch(c.library, c.width, c.height, std::nullopt);
    ASSERT_TRUE(mismatch.has_value()) << c.studio;
    EXPECT_EQ(SketchMismatchText(*mismatch).toStdString(), c.studio);
  }
  auto window = OpenRamp();
  Choose(*window, "size", "96 x 16");
  Choose(*window, "sketch", "U8g2");
  EXPECT_EQ(window->BannerText().toStdString(), "u8g2 has no 96 x 16 display: choose 128 x 64 or 128 x 32 or 84 x 48.");
}

TEST_F(StudioWindowTest, ViewControlsChangeOnlyTheDrawing) {
  auto window = OpenRamp();
  const QString code = Code(*window);
  Choose(*window, "zoom", "5x");
  EXPECT_EQ(window->display_view().ShownZoom(), 5);
  EXPECT_EQ(window->display_view().DisplayRect().size(), QSize(40, 15));
  Choose(*window, "look", "green");
  EXPECT_EQ(window->display_view().look(), DisplayLook::kGreenLcd);
  Find<QCheckBox>(*window, "grid")->setChecked(true);
  EXPECT_TRUE(window->display_view().grid());
  EXPECT_EQ(Code(*window), code);
  // The drawing as the LCD shows it: the top-left display pixel (unlit, a 0 bit) in the ink,
  // pixel 7 (lit, a light part of the picture) the clear green glass.
  const QImage shot = Find<DisplayView>(*window, "display")->grab().toImage();
  const QRect rect = window->display_view().DisplayRect();
  EXPECT_EQ(shot.pixel(rect.left() + 2, rect.top() + 2) & 0xFFFFFF, 0x1E2A14u);
  EXPECT_EQ(shot.pixel(rect.left() + 7 * 5 + 2, rect.top() + 2) & 0xFFFFFF, 0x9DBB3Cu);
}

TEST_F(StudioWindowTest, CopyPutsTheCodeOnTheClipboard) {
  auto window = OpenRamp();
  QApplication::clipboard()->clear();
  Find<QPushButton>(*window, "copy")->click();
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), window->model().code_text());
}

TEST_F(StudioWindowTest, OptionsAndViewComeBackInTheNextRun) {
  {
    auto window = OpenRamp();
    Choose(*window, "dither", "Atkinson");
    Find<QSpinBox>(*window, "threshold")->setValue(99);
    Choose(*window, "format", "Raw");
    Choose(*window, "zoom", "4x");
    Choose(*window, "look", "Yellow");
    window->close();
  }
  StudioWindow next(settings_);
  EXPECT_EQ(next.model().options().conversion.dither, steps::Dither::kAtkinson);
  EXPECT_EQ(next.model().options().conversion.threshold, 99);
  EXPECT_EQ(next.model().options().conversion.picture.width, 8);
  EXPECT_EQ(next.model().options().encode.format, output::Format::kBin);
  EXPECT_EQ(Find<QSlider>(next, "threshold_slider")->value(), 99);
  EXPECT_TRUE(Find<QComboBox>(next, "dither")->currentText().contains("Atkinson"));
  EXPECT_EQ(Find<QComboBox>(next, "size")->currentText(), "Custom");
  EXPECT_EQ(next.display_view().zoom(), 4);
  EXPECT_EQ(next.display_view().look(), DisplayLook::kYellowBlue);
  // The picture opened is the first recent file.
  EXPECT_EQ(settings_.value("recent/files").toString().toStdString(), dir_.File("ramp.bmp"));
}

TEST_F(StudioWindowTest, AFailedOpenKeepsThePictureAndSaysWhy) {
  auto window = OpenRamp();
  const QString code = Code(*window);
  window->OpenFiles({QString::fromStdString(dir_.File("missing.png"))});
  EXPECT_TRUE(Find<QProgressBar>(*window, "busy")->isVisible());
  window->WaitForLoad();
  EXPECT_FALSE(Find<QProgressBar>(*window, "busy")->isVisible());
  EXPECT_TRUE(window->BannerText().contains("missing.png")) << window->BannerText().toStdString();
  EXPECT_TRUE(window->BannerText().contains("No such file")) << window->BannerText().toStdString();
  EXPECT_EQ(Code(*window), code);
  EXPECT_EQ(Rows(window->display_view().bitmap()), std::vector<std::string>(3, "....####"));
  EXPECT_TRUE(Find<QLabel>(*window, "source_info")->text().contains("ramp.bmp"));
}

// Under a budget of 1 MiB (from the settings) a picture of 4320000 bytes is
// streamed from its file: the summary says it is shown reduced, and changes
// of the picture options still reach the display.
TEST_F(StudioWindowTest, APictureOverTheBudgetIsShownReduced) {
  settings_.setValue("memory/max_mib", "1");
  const std::string wide = dir_.Write("wide.bmp", testing::MakeBmp24(2400, 600, [](int x, int) {
    return Grey(x < 1200 ? 0 : 255);
  }));
  StudioWindow window(settings_);
  window.show();
  window.OpenFiles({QString::fromStdString(wide)});
  window.WaitForLoad();
  const QString info = Find<QLabel>(window, "source_info")->text();
  EXPECT_TRUE(info.contains("2400 x 600 pixels")) << info.toStdString();
  EXPECT_TRUE(info.contains("shown reduced")) << info.toStdString();
  EXPECT_TRUE(window.BannerText().isEmpty()) << window.BannerText().toStdString();
  Find<QSpinBox>(window, "width")->setValue(4);
  Find<QSpinBox>(window, "height")->setValue(1);
  window.WaitForLoad();
  EXPECT_EQ(Rows(window.display_view().bitmap()), std::vector<std::string>{"..##"});
  Choose(window, "rotate", "180");
  window.WaitForLoad();
  EXPECT_EQ(Rows(window.display_view().bitmap()), std::vector<std::string>{"##.."});
}

// A recompute held up on its thread (as a huge picture's is) leaves the
// window answering: the busy bar shows, keys reach the controls, Save waits,
// and once it is let go the display shows the newest options, not the ones
// the held recompute was started for.
TEST_F(StudioWindowTest, ASlowRecomputeLeavesTheWindowAnswering) {
  auto window = OpenRamp();
  std::atomic<bool> release{false};
  std::atomic<bool> held{false};
  std::atomic<bool> off_the_window_thread{true};
  QThread* const window_thread = QThread::currentThread();
  window->SetRenderHook([&] {
    if (QThread::currentThread() == window_thread) off_the_window_thread = false;
    held = true;
    // Bounded, so that a window that waits for it fails instead of hanging.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!release && std::chrono::steady_clock::now() < until) QThread::msleep(1);
  });
  Find<QSpinBox>(*window, "threshold")->setValue(200);
  EXPECT_TRUE(Find<QProgressBar>(*window, "busy")->isVisible());
  for (int i = 0; i < 200 && !held; ++i) QTest::qWait(5);
  ASSERT_TRUE(held);
  EXPECT_FALSE(release);
  EXPECT_TRUE(window->Working());
  // Keys are taken while it is held: invert with the space bar.
  auto* invert = Find<QCheckBox>(*window, "invert");
  invert->setFocus();
  QTest::keyClick(invert, Qt::Key_Space);
  EXPECT_TRUE(invert->isChecked());
  EXPECT_FALSE(window->findChild<QAction*>("save_action")->isEnabled());
  EXPECT_EQ(Rows(window->display_view().bitmap()), std::vector<std::string>(3, "....####"));
  release = true;
  window->WaitForLoad();
  EXPECT_TRUE(off_the_window_thread);
  EXPECT_FALSE(Find<QProgressBar>(*window, "busy")->isVisible());
  EXPECT_FALSE(window->Working());
  EXPECT_EQ(Rows(window->display_view().bitmap()), std::vector<std::string>(3, "######.."));
  EXPECT_EQ(window->display_view().bitmap(), window->model().preview());
  EXPECT_EQ(Code(*window).toStdString(), window->model().code_text());
  EXPECT_TRUE(window->findChild<QAction*>("save_action")->isEnabled());
}

TEST_F(StudioWindowTest, TheNewestOpenWins) {
  auto window = OpenRamp();
  window->OpenFiles({QString::fromStdString(Flat(0, "black.bmp"))});
  window->OpenFiles({QString::fromStdString(Flat(255, "white.bmp"))});
  window->WaitForLoad();
  QCoreApplication::processEvents();
  EXPECT_EQ(window->model().paths(), std::vector<std::string>{dir_.File("white.bmp")});
  EXPECT_EQ(Rows(window->display_view().bitmap()), std::vector<std::string>(3, "########"));
}

TEST_F(StudioWindowTest, FramesShowInTheStrip) {
  auto window = OpenRamp();
  window->OpenFiles({QString::fromStdString(Flat(255, "white.bmp")), QString::fromStdString(Flat(0, "black.bmp"))});
  window->WaitForLoad();
  auto* strip = Find<QListWidget>(*window, "frames");
  ASSERT_EQ(strip->count(), 2);
  EXPECT_TRUE(strip->isVisible());
  EXPECT_EQ(Rows(window->display_view().bitmap()), std::vector<std::string>(3, "########"));
  strip->setCurrentRow(1);
  EXPECT_EQ(window->model().current_frame(), 1);
  EXPECT_EQ(Rows(window->display_view().bitmap()), std::vector<std::string>(3, "........"));
  EXPECT_TRUE(Find<QLabel>(*window, "source_info")->text().contains("black.bmp"));
  Find<QToolButton>(*window, "play")->click();
  EXPECT_TRUE(window->model().playing());
  EXPECT_TRUE(Find<QToolButton>(*window, "play")->text().contains("Pause"));
}

// The file dialog of Save is answered with `path`; whatever comes after it
// (a question, a warning) with `then`, which says what it saw.
void AnswerSaveDialog(const QString& path, std::function<void(QWidget*)> then = nullptr) {
  WhenModal([path, then](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    if (then) WhenModal(then);
    dialog->selectFile(path);
    QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
  });
}

TEST_F(StudioWindowTest, SaveWritesTheChosenFile) {
  auto window = OpenRamp();
  Choose(*window, "format", "header");
  const QString target = QString::fromStdString(dir_.File("ramp.h"));
  AnswerSaveDialog(target);
  window->findChild<QAction*>("save_action")->trigger();
  EXPECT_EQ(ReadFileText(target.toStdString()), window->model().code_text());
  EXPECT_TRUE(window->statusBar()->currentMessage().contains("ramp.h"));
}

TEST_F(StudioWindowTest, AFailedSaveSaysWhatAndWhyAndNothingIsSaid) {
  auto window = OpenRamp();
  Choose(*window, "size", "128 x 64");
  Choose(*window, "sketch", "OLED_I2C");
  // A file where the sketch's folder would go.
  const std::string parent = dir_.File("blocked");
  std::filesystem::create_directory(parent);
  dir_.Write("blocked/demo_graphics", std::string("a file"));
  QString warning;
  AnswerSaveDialog(QString::fromStdString(parent), [&](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr);
    warning = box->text();
    box->accept();
  });
  window->findChild<QAction*>("save_action")->trigger();
  EXPECT_TRUE(warning.contains(QString::fromStdString(parent + "/demo_graphics"))) << warning.toStdString();
  EXPECT_TRUE(warning.contains("File exists") || warning.contains("Not a directory")) << warning.toStdString();
  EXPECT_FALSE(window->statusBar()->currentMessage().contains("Saved"));
  EXPECT_EQ(ReadFileText(parent + "/demo_graphics"), "a file");
}

TEST_F(StudioWindowTest, AnExistingSketchIsReplacedOnlyWhenAskedTo) {
  auto window = OpenRamp();
  Choose(*window, "size", "128 x 64");
  Choose(*window, "sketch", "OLED_I2C");
  const std::string parent = dir_.File("sketches");
  std::filesystem::create_directories(parent + "/demo_graphics");
  dir_.Write("sketches/demo_graphics/demo_graphics.ino", std::string("// mine"));
  for (const auto button : {QMessageBox::No, QMessageBox::Yes}) {
    QString question;
    AnswerSaveDialog(QString::fromStdString(parent), [&, button](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      ASSERT_NE(box, nullptr);
      question = box->text();
      box->button(button)->click();
    });
    window->findChild<QAction*>("save_action")->trigger();
    EXPECT_TRUE(question.contains("demo_graphics.ino")) << question.toStdString();
    EXPECT_TRUE(question.contains("edited by hand")) << question.toStdString();
    const std::string ino = ReadFileText(parent + "/demo_graphics/demo_graphics.ino");
    if (button == QMessageBox::No) {
      EXPECT_EQ(ino, "// mine");
      EXPECT_FALSE(std::filesystem::exists(parent + "/demo_graphics/graphics.c"));
    } else {
      EXPECT_EQ(ino, window->model().files()[1].text);
    }
  }
  // The sketch as the studio saved it: asked about, but not as edited by hand.
  QString question;
  AnswerSaveDialog(QString::fromStdString(parent), [&](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr);
    question = box->text();
    box->button(QMessageBox::Yes)->click();
  });
  window->findChild<QAction*>("save_action")->trigger();
  EXPECT_TRUE(question.contains("demo_graphics.ino")) << question.toStdString();
  EXPECT_FALSE(question.contains("edited by hand")) << question.toStdString();
}

TEST_F(StudioWindowTest, ADroppedFileIsOpened) {
  auto window = OpenRamp();
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(Flat(255, "dropped.bmp")))});
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window.get(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window.get(), &drop);
  window->WaitForLoad();
  EXPECT_EQ(window->model().paths(), std::vector<std::string>{dir_.File("dropped.bmp")});
  EXPECT_EQ(Rows(window->display_view().bitmap()), std::vector<std::string>(3, "########"));
}

TEST_F(StudioWindowTest, RussianComesFromTheBuiltInTranslation) {
  QTranslator translator;
  ASSERT_TRUE(translator.load(":/i18n/pagebits_studio_ru.qm"));
  QCoreApplication::installTranslator(&translator);
  {
    StudioWindow window(settings_);
    EXPECT_EQ(window.menuBar()->actions().front()->text(), QString::fromUtf8("&Файл"));
    EXPECT_EQ(Find<QComboBox>(window, "dither")->itemText(2), QString::fromUtf8("Аткинсон"));
    EXPECT_EQ(Find<QCheckBox>(window, "invert")->text(), QString::fromUtf8("Инв&ертировать"));
    const auto mismatch = output::FindSketchMismatch(output::SketchLibrary::kAdafruitSsd1306, 84, 48, std::nullopt);
    EXPECT_EQ(SketchMismatchText(*mismatch),
              QString::fromUtf8("У adafruit-ssd1306 нет дисплея 84 x 48: выберите 128 x 64 или 128 x 32."));
  }
  QCoreApplication::removeTranslator(&translator);
}

}  // namespace
}  // namespace pagebits::studio
