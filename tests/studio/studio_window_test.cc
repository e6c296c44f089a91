// The studio's window under the offscreen platform: each control reaches the
// model, and the preview and the code view show what the model then holds.
#include "studio/studio_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <QThread>
#include <QToolBar>
#include <QToolButton>
#include <QTranslator>
#include <QUrl>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "picture/image_store.h"
#include "studio/studio_app.h"
#include "steps/orientation.h"
#include "studio/picture_image.h"
#include "studio/studio_arguments.h"
#include "tests/support/bitmap_text.h"
#include "tests/support/bmp_builder.h"
#include "tests/support/jpeg_writer.h"
#include "tests/support/picture_fill.h"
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
  // Offscreen, on a small laptop's screen, 1024x600, that a window must fit.
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  if (platform.isEmpty() || platform == "offscreen") {
    static const std::string screen = [] {
      const std::string path = std::filesystem::temp_directory_path() /
                               ("studio_window_test_screen_" + std::to_string(QCoreApplication::applicationPid()) + ".json");
      std::ofstream(path) << R"({"screens": [{"name": "small", "x": 0, "y": 0, "width": 1024, "height": 600,)"
                             R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
      return path;
    }();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screen).c_str());
  }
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
  // The picture options start as pagebits', not as a first start's (contain,
  // dithered), so that the rows below can be worked out by hand.
  StudioWindowTest() : settings_(QString::fromStdString(dir_.File("studio.ini")), QSettings::IniFormat) {
    Application();
    StartAsPagebits();
  }
  void StartAsPagebits() {
    settings_.clear();
    settings_.setValue("picture/fit", "stretch");
    settings_.setValue("picture/dither", "none");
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
    StartAsPagebits();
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

// Fit draws whole zooms while the display fits, and shrinks a display larger
// than the pane until all of it shows; a chosen zoom is kept as it is.
TEST(DisplayViewTest, FitShowsTheWholeDisplay) {
  Application();
  struct Case {
    int width, height;  // the display's
    int zoom;
    QSize pane;
    double shown;
  };
  const Case cases[] = {
      {1024, 1024, 0, QSize(600, 400), 384.0 / 1024},  // below 1x: the height limits
      {1024, 16, 0, QSize(600, 400), 584.0 / 1024},    // below 1x: the width limits
      {128, 64, 0, QSize(600, 400), 4},                // the largest whole zoom, not 4.56
      {84, 48, 0, QSize(1000, 1000), kMaxZoom},        // no more than the largest zoom
      {128, 64, 0, QSize(144, 80), 1},                 // just fits at 1x, with its margins
      {1024, 1024, 2, QSize(600, 400), 2},             // a chosen zoom, even larger than the pane
  };
  for (const Case& c : cases) {
    DisplayView view;
    view.resize(c.pane);
    view.SetBitmap(picture::Bitmap(c.width, c.height));
    view.SetZoom(c.zoom);
    EXPECT_DOUBLE_EQ(view.ShownZoom(), c.shown) << c.width << "x" << c.height << " in " << c.pane.width();
    const QRect rect = view.DisplayRect();
    EXPECT_EQ(rect.width(), static_cast<int>(c.width * c.shown)) << c.width << "x" << c.height;
    if (c.zoom == 0) {
      EXPECT_TRUE(QRect(QPoint(0, 0), c.pane).contains(rect)) << c.width << "x" << c.height;
    }
  }
}

// A 1024 x 1024 display in Fit lies whole inside the visible part of its pane.
TEST_F(StudioWindowTest, FitShowsALargeDisplayWhole) {
  auto window = OpenRamp();
  Find<QSpinBox>(*window, "width")->setValue(1024);
  Find<QSpinBox>(*window, "height")->setValue(1024);
  Choose(*window, "zoom", "Fit");
  QApplication::processEvents();
  const auto* display = Find<DisplayView>(*window, "display");
  const QWidget* viewport = display->parentWidget();
  EXPECT_LT(display->ShownZoom(), 1);
  const QRect shown(display->mapTo(viewport, display->DisplayRect().topLeft()), display->DisplayRect().size());
  EXPECT_TRUE(viewport->rect().contains(shown)) << shown.width() << "x" << shown.height() << " in "
                                                << viewport->width() << "x" << viewport->height();
  EXPECT_GT(shown.width(), 0);
}

TEST(WithinAreaTest, MovesAndShrinksIntoTheArea) {
  const QRect area(0, 30, 1024, 570);  // a 1024x600 screen under a 30 pixel panel
  struct Case {
    QRect window, expected;
  };
  const Case cases[] = {
      {QRect(100, 100, 400, 300), QRect(100, 100, 400, 300)},  // inside: as it is
      {QRect(0, 0, 1260, 780), QRect(0, 30, 1024, 570)},       // larger: shrunk to the area
      {QRect(900, 500, 400, 300), QRect(624, 300, 400, 300)},  // over the right and bottom edges
      {QRect(-50, 0, 400, 300), QRect(0, 30, 400, 300)},       // over the left edge and the panel
      {QRect(2000, 100, 1200, 200), QRect(0, 100, 1024, 200)}, // on a screen no longer there
  };
  for (const Case& c : cases) EXPECT_EQ(WithinArea(c.window, area), c.expected) << c.window.x() << "," << c.window.y();
}

// On a 1024x600 screen a first start and a geometry saved on a larger screen
// both open within it.
TEST_F(StudioWindowTest, TheWindowOpensWithinTheScreen) {
  {
    StudioWindow first(settings_);
    const QRect area = first.screen()->availableGeometry();
    ASSERT_LT(area.width(), 1260);
    EXPECT_TRUE(area.contains(QRect(first.pos(), first.size()))) << first.width() << "x" << first.height();
    first.show();
    first.setGeometry(QRect(300, 200, 1260, 780));
    first.close();
  }
  StudioWindow next(settings_);
  next.show();
  QApplication::processEvents();
  EXPECT_TRUE(next.screen()->availableGeometry().contains(next.geometry()))
      << next.x() << "," << next.y() << " " << next.width() << "x" << next.height();
}

// What the window says of the picture and the output, in its own words.
TEST_F(StudioWindowTest, TheWindowDescribesWhatItShows) {
  auto window = OpenRamp();
  auto* title_of_code = Find<QLabel>(*window, "code_title");
  struct Case {
    int width, height;
    const char* bytes;
  };
  for (const Case& c : {Case{1, 8, "(1 byte a frame)"}, Case{8, 3, "(8 bytes a frame)"},
                        Case{16, 9, "(32 bytes a frame)"}}) {
    Find<QSpinBox>(*window, "width")->setValue(c.width);
    Find<QSpinBox>(*window, "height")->setValue(c.height);
    EXPECT_TRUE(title_of_code->text().endsWith(c.bytes)) << title_of_code->text().toStdString();
  }
  Find<QSpinBox>(*window, "width")->setValue(8);
  Find<QSpinBox>(*window, "height")->setValue(3);
  const auto* info = Find<QLabel>(*window, "source_info");
  EXPECT_TRUE(info->text().endsWith("8 x 3 pixels, grey")) << info->text().toStdString();
  const std::string red = dir_.Write("red.bmp", testing::MakeBmp24(8, 3, [](int x, int) {
    return x == 0 ? picture::MakeColour(200, 0, 0) : Grey(40);
  }));
  window->OpenFiles({QString::fromStdString(red)});
  window->WaitForLoad();
  EXPECT_TRUE(info->text().endsWith("8 x 3 pixels, colour")) << info->text().toStdString();
}

// Options that change nothing for the chosen output cannot be chosen.
TEST_F(StudioWindowTest, OnlyOptionsThatChangeTheOutputAreOpen) {
  auto window = OpenRamp();
  struct Case {
    const char* format;
    bool target, layout;
  };
  const Case cases[] = {
      {"C source", true, true}, {"C header", true, true}, {"X bitmap", false, false},
      {"PBM", false, false},    {"Raw bytes", false, true},
  };
  for (const Case& c : cases) {
    Choose(*window, "format", c.format);
    EXPECT_EQ(Find<QComboBox>(*window, "target")->isEnabled(), c.target) << c.format;
    EXPECT_EQ(Find<QComboBox>(*window, "layout")->isEnabled(), c.layout) << c.format;
  }
}

// Once there is no code to copy, the status bar no longer says it was copied.
TEST_F(StudioWindowTest, TheCopiedNoteGoesWithTheCode) {
  auto window = OpenRamp();
  Find<QPushButton>(*window, "copy")->click();
  EXPECT_FALSE(window->statusBar()->currentMessage().isEmpty());
  auto* name = Find<QLineEdit>(*window, "name");
  name->setText("9lives");
  emit name->textEdited(name->text());
  EXPECT_FALSE(Find<QPushButton>(*window, "copy")->isEnabled());
  EXPECT_EQ(window->statusBar()->currentMessage(), QString());
  EXPECT_EQ(Rows(window->display_view().bitmap()), std::vector<std::string>(3, "....####"));
}

// Open and Save are on the toolbar; Help tells the version and the licence.
TEST_F(StudioWindowTest, ToolbarAndHelp) {
  StudioWindow window(settings_);
  const auto* tools = Find<QToolBar>(window, "file_tools");
  ASSERT_NE(tools, nullptr);
  EXPECT_TRUE(tools->actions().contains(Find<QAction>(window, "open_action")));
  EXPECT_TRUE(tools->actions().contains(Find<QAction>(window, "save_action")));
  EXPECT_NE(Find<QAction>(window, "shortcuts_action"), nullptr);
  EXPECT_TRUE(StudioWindow::AboutText().contains(QString::fromStdString(StudioVersion())));
  EXPECT_TRUE(StudioWindow::AboutText().contains("MIT"));
  EXPECT_TRUE(StudioWindow::ShortcutsText().contains("Ctrl+S"));
}

TEST(LookOfPanelTest, TheLcdForThePcd8544AndOledsElse) {
  using output::SketchLibrary;
  struct Case {
    std::optional<SketchLibrary> sketch;
    int width, height;
    DisplayLook look;
  };
  const Case cases[] = {
      {std::nullopt, 84, 48, DisplayLook::kGreenLcd},     {std::nullopt, 128, 64, DisplayLook::kWhiteOnBlack},
      {std::nullopt, 48, 84, DisplayLook::kWhiteOnBlack}, {SketchLibrary::kAdafruitPcd8544, 84, 48, DisplayLook::kGreenLcd},
      {SketchLibrary::kU8g2, 84, 48, DisplayLook::kGreenLcd}, {SketchLibrary::kU8g2, 128, 64, DisplayLook::kWhiteOnBlack},
      {SketchLibrary::kAdafruitSsd1306, 128, 32, DisplayLook::kWhiteOnBlack},
  };
  for (const Case& c : cases) EXPECT_EQ(LookOfPanel(c.sketch, c.width, c.height), c.look) << c.width << "x" << c.height;
}

// Until a look is chosen the display follows its panel; a chosen look stays.
TEST_F(StudioWindowTest, TheLookFollowsThePanelUntilOneIsChosen) {
  auto window = OpenRamp();
  EXPECT_EQ(window->display_view().look(), DisplayLook::kWhiteOnBlack);
  Choose(*window, "size", "84 x 48");
  EXPECT_EQ(window->display_view().look(), DisplayLook::kGreenLcd);
  Choose(*window, "size", "128 x 64");
  Choose(*window, "sketch", "PCD8544");
  EXPECT_EQ(window->display_view().look(), DisplayLook::kGreenLcd);
  Choose(*window, "look", "Blue");
  Choose(*window, "size", "84 x 48");
  EXPECT_EQ(window->display_view().look(), DisplayLook::kBlue);
}

// The pane's image is turned as the picture steps turn the picture itself,
// for every rotation and flip.
TEST(TurnedImageTest, TurnsAsThePictureSteps) {
  const auto picture = testing::MakePicture(3, 2, 24, [](int x, int y) { return testing::Bgra{40 * x, 100 * y, 7, 255}; });
  const QImage image = ImageOfPicture(*picture);
  for (const steps::Rotation rotation :
       {steps::Rotation::k0, steps::Rotation::k90, steps::Rotation::k180, steps::Rotation::k270}) {
    for (const steps::Flip flip : {steps::Flip::kNone, steps::Flip::kHorizontal, steps::Flip::kVertical}) {
      const steps::Orientation orientation{rotation, flip};
      const auto oriented = steps::OrientPicture(*picture, orientation);
      ASSERT_NE(oriented, nullptr);
      EXPECT_EQ(TurnedImage(image, orientation), ImageOfPicture(*oriented)) << steps::OrientationOptions(orientation);
    }
  }
}

// A picture whose file says to turn it shows turned in the Picture pane too,
// as on the display; with Rotate None as it is stored.
TEST_F(StudioWindowTest, ThePicturePaneTurnsAsTheDisplay) {
  const auto jpeg_path = [this](int orientation) {
    testing::JpegWriteOptions options;
    options.width = 4;
    options.height = 2;
    std::vector<std::uint8_t> jpeg = testing::WriteJpeg(options, [](int x, int, int) { return x < 2 ? 0 : 255; });
    testing::AddExifOrientation(jpeg, orientation);
    return QString::fromStdString(dir_.Write("turned.jpg", jpeg));
  };
  auto window = std::make_unique<StudioWindow>(settings_);
  window->show();
  window->OpenFiles({jpeg_path(6)});  // stored turned a quarter anticlockwise: shown 2 wide, 4 high
  window->WaitForLoad();
  const auto* pane = Find<SourceView>(*window, "source");
  ASSERT_NE(pane, nullptr);
  ASSERT_EQ(window->BannerText(), QString());
  EXPECT_EQ(window->model().source_orientation(0), 6);
  EXPECT_EQ(pane->image().size(), QSize(2, 4));
  Choose(*window, "rotate", "None");
  EXPECT_EQ(pane->image().size(), QSize(4, 2));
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

// A picture opened by a relative path is remembered by its whole path; one
// that did not open is not remembered, and Open Recent offers what is.
TEST_F(StudioWindowTest, OpenRecentHoldsWholePathsOfPicturesThatOpened) {
  Ramp();
  const QString before = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(dir_.path().string())));
  {
    StudioWindow window(settings_);
    window.show();
    window.OpenFiles({"ramp.bmp"});
    window.WaitForLoad();
    window.OpenFiles({"missing.png"});
    window.WaitForLoad();
    window.OpenFiles({QString::fromStdString(dir_.File("missing.png"))});
    window.WaitForLoad();
    ASSERT_TRUE(window.BannerText().contains("missing.png"));
    QStringList recent;
    for (QAction* action : window.menuBar()->actions().front()->menu()->actions()) {
      if (action->menu() == nullptr) continue;
      for (const QAction* file : action->menu()->actions()) recent << file->toolTip();
    }
    EXPECT_EQ(recent, QStringList{QString::fromStdString(dir_.File("ramp.bmp"))});
  }
  ASSERT_TRUE(QDir::setCurrent(before));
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
  // BMP frames carry no delay: each plays for the default one.
  EXPECT_EQ(strip->item(0)->text(), "1: 100 ms");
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
  // The plural of the bytes a frame, as Russian has it.
  struct Case {
    int bytes;
    const char* text;
  };
  for (const Case& c : {Case{2, "x (2 байта на кадр)"}, Case{5, "x (5 байт на кадр)"}, Case{21, "x (21 байт на кадр)"},
                        Case{1024, "x (1024 байта на кадр)"}}) {
    EXPECT_EQ(StudioWindow::tr("%1 (%n bytes a frame)", nullptr, c.bytes).arg("x"), QString::fromUtf8(c.text));
  }
  QCoreApplication::removeTranslator(&translator);
}

// Qt's own dialogs speak Russian too, from Qt's translations.
TEST_F(StudioWindowTest, QtsOwnTextsAreTranslated) {
  Application();
  QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
  QTranslator translator;
  const bool installed = InstallQtTranslation(translator);
  QLocale::setDefault(QLocale::c());
  ASSERT_TRUE(installed) << "no qtbase_ru.qm in Qt's translations folder";
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString::fromUtf8("Отмена"));
  QCoreApplication::removeTranslator(&translator);
}

}  // namespace
}  // namespace pagebits::studio
