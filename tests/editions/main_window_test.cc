/*
 * Drives the main window through a scripted toolkit, for both edition profiles, and checks what
 * the user would see and what lands on disk. A typical test calls Start(), opens a picture through
 * a queued dialog answer, moves the slider or saves, then looks at the titles, controls, messages
 * and calls the toolkit recorded. Saved arrays are compared with bytes worked out from the picture
 * without the window. Start() has to come before the event helpers, since they use window_ and the
 * controls it creates; the whole-run test lets RunMainWindow do everything instead.
 */
#include "editions/main_window.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "output/sketch_folder_writer.h"
#include "readers/picture_loader.h"
#include "resample/resample.h"
#include "tests/editions/band_picture.h"
#include "tests/editions/fake_toolkit.h"
#include "tests/support/edition_reference.h"
#include "tests/support/png_writer.h"
#include "tests/support/temp_dir.h"

namespace pagebits::editions {
namespace {

namespace fs = std::filesystem;
using output::EditionProfile;
using pagebits::testing::ReadFileText;
using pagebits::testing::TempDir;
using testing::FakeToolkit;
using testing::LitBands;

// Two levels lie below the start threshold of 127 and two above it, with room for other cut-offs:
// 50 leaves 40 dark, 150 leaves 40 and 100 dark, 200 leaves just 220 lit.
const std::vector<int> kDarkToLight = {40, 100, 160, 220};
const std::vector<int> kLightToDark = {220, 160, 100, 40};
using Lit = std::vector<bool>;

class MainWindowTest : public ::testing::TestWithParam<const EditionProfile*> {
 protected:
  void SetUp() override {
    // A subfolder of its own, so the test pictures written into dir_ do not count when a test
    // checks that the desktop is empty or holds one entry.
    desktop_ = dir_.path() / "Desktop";
    fs::create_directory(desktop_);
    desktop_answer_ = desktop_.string() + "\\";
  }

  const EditionProfile& profile() const { return *GetParam(); }

  MainWindow& Start() {
    // The lookup reads desktop_answer_ when it is called, not here, so a test can change the
    // answer after start-up; the counter shows when and how often the window asks.
    window_ = std::make_unique<MainWindow>(toolkit_, profile(), [this] {
      ++desktop_lookups_;
      return desktop_answer_;
    });
    window_->Start();
    return *window_;
  }

  // A picture twice the display's size, so that Open really resamples it.
  std::string Picture(const std::string& name, const std::vector<int>& levels) {
    return dir_.Write(name, testing::BandBmp(2 * profile().DisplayWidth, 2 * profile().DisplayHeight, levels));
  }

  // True means that the loop should go on. The close request returns false, so tests send it to
  // HandleEvent directly.
  void Handle(EventKind kind, int source, int subtype = 0) {
    EXPECT_TRUE(window_->HandleEvent({kind, source, kMainWindow, subtype}));
  }
  void OpenAnswering(const std::string& answer) {
    toolkit_.dialog_answers.push_back(answer);
    Handle(EventKind::kCommand, kOpenCommand);
  }
  void MoveSlider(int position) {
    // Written straight into the fake, as a user's drag moves the control before the notification
    // arrives; SetSliderPosition would add a call to the log.
    toolkit_.slider().position = position;
    Handle(EventKind::kControl, kThresholdSlider, kSliderThumbTrack);
  }
  void Save() { Handle(EventKind::kCommand, kSaveCommand); }

  Lit Shown() {
    EXPECT_NE(toolkit_.view().picture, nullptr);
    // EXPECT_NE lets the test run on, so a null pointer has to be stopped here before LitBands
    // reads through it.
    if (toolkit_.view().picture == nullptr) return {};
    return LitBands(*toolkit_.view().picture, 4);
  }
  // For 128x64 and 127 this is "Конт 127": the prefix brings its own space.
  std::string Title(int threshold) const { return std::string(WindowOf(profile()).TitlePrefix) + std::to_string(threshold); }
  std::string SavedArray() const { return ReadFileText((desktop_ / std::string(profile().ArrayFilePath)).string()); }

  // What Save must write for `picture` at `threshold`, made without the
  // window: the whole picture loaded into slot 1 and taken through the
  // editions' steps pixel by pixel, its page bytes printed as graphics.c.
  std::string ExpectedArray(const std::string& picture, int threshold) {
    // A store and decoders of its own, so nothing the window did to its pictures can leak into the
    // expected bytes.
    picture::ImageStore store;
    readers::DecoderRegistry decoders;
    readers::RegisterPictureDecoders(decoders);
    EXPECT_NE(readers::LoadPicture(store, picture::kWorkingSlot, picture, decoders), nullptr);
    const picture::Bitmap bitmap =
        pagebits::testing::SlotChainBitmap(store, profile().DisplayWidth, profile().DisplayHeight, threshold);
    return pagebits::testing::ExpectedArrayFile(pagebits::testing::PageBytesOf(bitmap));
  }

  // Holds after every open that named a file, failed or not, and after every slider move; the
  // picture itself is checked by the callers.
  void ExpectChosenState(int threshold) {
    EXPECT_EQ(toolkit_.title, Title(threshold));
    EXPECT_TRUE(toolkit_.Button(kOpenCommand)->enabled);
    EXPECT_TRUE(toolkit_.Button(kSaveCommand)->enabled);
    EXPECT_TRUE(toolkit_.slider().enabled);
    EXPECT_EQ(window_->threshold(), threshold);
  }
  // The title is still the text given to OpenWindow, and the slider already stands at 127 although
  // it cannot be used yet.
  void ExpectStartState() {
    EXPECT_EQ(toolkit_.title, "OK");
    EXPECT_TRUE(toolkit_.Button(kOpenCommand)->enabled);
    EXPECT_FALSE(toolkit_.Button(kSaveCommand)->enabled);
    EXPECT_FALSE(toolkit_.slider().enabled);
    EXPECT_EQ(toolkit_.slider().position, 127);
    EXPECT_EQ(toolkit_.view().picture, nullptr);
  }

  TempDir dir_;
  fs::path desktop_;
  std::string desktop_answer_;
  int desktop_lookups_ = 0;
  int expected_count_ = 0;
  FakeToolkit toolkit_;
  // Declared last, so it is destroyed first, while the toolkit it was given still exists.
  std::unique_ptr<MainWindow> window_;
};

// What Save's message box says of each result, in the editions' fixed texts.
TEST(SaveResultMessageTest, EachResultHasItsFixedText) {
  struct Case {
    const char* what;
    output::WriteResult result;
    const EditionWindow& window;
    std::string text;
    MessageIcon icon;
  };
  const Case cases[] = {
      {"128x64 saved", output::WriteResult{}, kWindow128x64, "Сохранено на столе в Папке\r\ndemo_graphics",
       MessageIcon::kInformation},
      {"84x48 saved", output::WriteResult{}, kWindow84x48, "Сохранено на столе\r\ngraphics.c",
       MessageIcon::kInformation},
      {"no picture", output::WriteResult::NoPicture(), kWindow128x64, "Нет картинки", MessageIcon::kWarning},
      {"failed", output::WriteResult::Failure("C:\\Users\\u\\Desktop\\demo_graphics", EACCES), kWindow128x64,
       "Не удалось сохранить\r\nC:\\Users\\u\\Desktop\\demo_graphics", MessageIcon::kWarning},
      {"failed, no reason known", output::WriteResult::Failure("\\graphics.c", 0), kWindow84x48,
       "Не удалось сохранить\r\n\\graphics.c", MessageIcon::kWarning},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The error number stays out of the text: EACCES and 0 both give just the fixed line and the
    // path.
    const SaveMessage message = SaveResultMessage(c.result, c.window);
    EXPECT_EQ(message.text, c.text);
    EXPECT_EQ(message.icon, c.icon);
  }
}

TEST_P(MainWindowTest, StartUpBuildsTheWindowInOrderAndReadsNothing) {
  Start();
  EXPECT_TRUE(toolkit_.window_open);
  EXPECT_EQ(toolkit_.window_id, kMainWindow);
  EXPECT_EQ(toolkit_.client, (ControlBox{0, 0, WindowOf(profile()).ClientWidth, WindowOf(profile()).ClientHeight}));
  ExpectStartState();

  ASSERT_EQ(toolkit_.toolbar_items, (std::vector<int>{kOpenCommand, FakeToolkit::kSeparator, kSaveCommand}));
  EXPECT_EQ(toolkit_.Button(kOpenCommand)->image, StandardImage::kOpenFile);
  EXPECT_EQ(toolkit_.Button(kSaveCommand)->image, StandardImage::kSaveFile);
  EXPECT_EQ(toolkit_.Button(kOpenCommand)->tooltip, "Открыть");
  EXPECT_EQ(toolkit_.Button(kSaveCommand)->tooltip, "Сохранить");
  EXPECT_EQ(toolkit_.slider().tooltip, "Контрастность");
  EXPECT_EQ(toolkit_.slider().minimum, 1);
  EXPECT_EQ(toolkit_.slider().maximum, 254);

  // The two Enable calls switch Save and the slider off, as the start state above shows. The
  // slider position comes last, after every control exists.
  const std::vector<std::string> order = {
      "OpenWindow",          "CreateToolbar",   "AddStandardButton 1", "SetButtonTooltip 1",
      "AddSeparator",        "AddStandardButton 2", "EnableButton 2",  "SetButtonTooltip 2",
      "CreateSlider 0",      "SetControlTooltip 0", "EnableControl 0", "CreateImageView 1",
      "SetSliderPosition"};
  EXPECT_EQ(toolkit_.calls, order);
  // The desktop is looked up at Save and not before.
  EXPECT_EQ(desktop_lookups_, 0);
  EXPECT_TRUE(toolkit_.titles.empty());
}

TEST_P(MainWindowTest, ControlsArePlacedFromTheMeasuredToolbarHeight) {
  // 30 is what the client height leaves; a taller bar pushes the slider out, a lower one leaves a strip.
  for (const int toolbar_height : {22, 30, 36}) {
    SCOPED_TRACE(toolbar_height);
    FakeToolkit toolkit(toolbar_height);
    MainWindow window(toolkit, profile(), [] { return std::string("\\"); });
    window.Start();
    const int w = profile().DisplayWidth;
    const int h = profile().DisplayHeight;
    EXPECT_EQ(toolkit.view().box, (ControlBox{0, toolbar_height, w, h}));
    // With h rows of picture and 25 of slider, the client height h + 55 leaves 30. A bar of 36
    // puts the slider's bottom at h + 61, six rows outside; one of 22 puts it at h + 47, eight
    // rows short.
    EXPECT_EQ(toolkit.slider().box, (ControlBox{0, toolbar_height + h, w, 25}));
  }
}

TEST_P(MainWindowTest, CancelledFirstOpenChangesNothing) {
  Start();
  toolkit_.calls.clear();
  OpenAnswering("");
  ASSERT_EQ(toolkit_.dialogs.size(), 1u);
  EXPECT_EQ(toolkit_.dialogs[0].title, "Файлы с картинками;");
  EXPECT_EQ(toolkit_.dialogs[0].initial_file, "");
  EXPECT_EQ(toolkit_.dialogs[0].filter, "Картинки|*.bmp;*.jpg;*.jpeg;*.png;*.tga;*.tiff");
  EXPECT_EQ(toolkit_.dialogs[0].filter_index, 0);
  // Nothing follows the dialog: no control is enabled and no title set before a file name is
  // known.
  EXPECT_EQ(toolkit_.calls, std::vector<std::string>{"OpenFileDialog"});
  ExpectStartState();
  EXPECT_TRUE(toolkit_.messages.empty());
  // The close request ends the program from this state too.
  EXPECT_FALSE(window_->HandleEvent({EventKind::kCloseRequest, 0, kMainWindow, 0}));
}

TEST_P(MainWindowTest, OpenShowsThePreviewAtThreshold127) {
  Start();
  toolkit_.calls.clear();
  OpenAnswering(Picture("bands.bmp", kDarkToLight));
  ExpectChosenState(127);
  EXPECT_EQ(toolkit_.slider().position, 127);
  // The view gets the store's own preview picture, not a copy, so the address must match.
  EXPECT_EQ(toolkit_.view().picture, window_->store().SlotPicture(picture::kPreviewSlot));
  EXPECT_EQ(toolkit_.view().picture->width(), profile().DisplayWidth);
  EXPECT_EQ(toolkit_.view().picture->height(), profile().DisplayHeight);
  EXPECT_EQ(Shown(), (Lit{false, false, true, true}));
  EXPECT_TRUE(toolkit_.messages.empty());
  // The controls are enabled before the picture is loaded; the view is handed the picture last.
  const std::vector<std::string> order = {"OpenFileDialog", "EnableControl 0", "EnableButton 2",
                                          "SetSliderPosition", "SetTitle", "SetViewPicture"};
  EXPECT_EQ(toolkit_.calls, order);
}

// A transparent logo: white where it is drawn, see-through elsewhere. The
// view shows exactly the bits that Save writes, in pure black and white,
// with nothing of the alpha blended against the window.
TEST_P(MainWindowTest, PreviewShowsExactlyTheSavedBitsOfATransparentPicture) {
  Start();
  auto image = pagebits::testing::PngImage::Make(profile().DisplayWidth, profile().DisplayHeight,
                                                 PNG_COLOR_TYPE_RGB_ALPHA, 8);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      // The left half is opaque, the right half has varying alpha below 200, and all of it is
      // white. If the alpha counted, the right half could not come out fully lit at the end of
      // this test.
      const bool drawn = x < image.width / 2;
      image.SetPixel(x, y, {255, 255, 255, static_cast<std::uint16_t>(drawn ? 255 : (x * 7) % 200)});
    }
  }
  OpenAnswering(dir_.Write("logo.png", pagebits::testing::WritePng(image)));
  const picture::Picture* shown = toolkit_.view().picture;
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->bits_per_pixel(), 24) << "no alpha left to blend";
  Save();
  const std::string saved = SavedArray();
  ASSERT_FALSE(saved.empty());
  // Every page byte of the file against the pixels on show.
  std::vector<int> entries;
  // Looks for "0x" after the opening brace and takes the two digits behind it if ", " follows at
  // once, so "0xF0, " gives 240; other text with 0x in it is passed over. Going on at + 4 skips
  // the digits.
  for (std::size_t at = saved.find("0x", saved.find('{')); at != std::string::npos; at = saved.find("0x", at + 4)) {
    if (saved.compare(at + 4, 2, ", ") == 0) entries.push_back(std::stoi(saved.substr(at + 2, 2), nullptr, 16));
  }
  // Stops the test on a wrong count, as the loop below indexes entries up to PageByteCount.
  ASSERT_EQ(entries.size(), static_cast<std::size_t>(profile().PageByteCount));
  for (int i = 0; i < profile().PageByteCount; ++i) {
    // Byte i covers eight rows of one column, lowest bit on top. With 128 columns, byte 130 is
    // column 2 of the second page: rows 8 to 15, bit 0 being row 8.
    const int x = i % profile().DisplayWidth;
    for (int k = 0; k < 8; ++k) {
      const std::uint8_t* p = shown->Row((i / profile().DisplayWidth) * 8 + k) + 3 * x;
      ASSERT_TRUE((p[0] == 0 && p[1] == 0 && p[2] == 0) || (p[0] == 255 && p[1] == 255 && p[2] == 255));
      ASSERT_EQ((entries[static_cast<std::size_t>(i)] >> k) & 1, p[0] == 255 ? 1 : 0) << i << " bit " << k;
    }
  }
  EXPECT_EQ(Shown(), (Lit{true, true, true, true})) << "colour bytes as loaded, alpha ignored";
}

TEST_P(MainWindowTest, SliderEventsSetThresholdTitleAndPreview) {
  Start();
  OpenAnswering(Picture("bands.bmp", kDarkToLight));
  struct Case {
    int position;
    Lit lit;
  };
  // The order matters: 254 turns everything dark before 150 must show two bands, which works only
  // if each event starts from the opened picture and not from the last preview.
  const Case cases[] = {
      {1, {true, true, true, true}},      {254, {false, false, false, false}}, {150, {false, false, true, true}},
      {50, {false, true, true, true}},    {127, {false, false, true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    MoveSlider(c.position);
    ExpectChosenState(c.position);
    EXPECT_EQ(Shown(), c.lit);
    EXPECT_EQ(toolkit_.view().picture, window_->store().SlotPicture(picture::kPreviewSlot));
  }
  EXPECT_EQ(toolkit_.titles.back(), Title(127));
  EXPECT_EQ(Title(1), std::string(WindowOf(profile()).TitlePrefix) + "1");
}

TEST_P(MainWindowTest, EverySliderEventRendersEvenWithoutAMove) {
  Start();
  OpenAnswering(Picture("bands.bmp", kDarkToLight));
  MoveSlider(200);
  const int calls = toolkit_.view().picture_calls;
  const std::size_t titles = toolkit_.titles.size();
  // The release after a drag: same position, other notifications.
  Handle(EventKind::kControl, kThresholdSlider, kSliderThumbPosition);
  Handle(EventKind::kControl, kThresholdSlider, kSliderEndAction);
  // Both events render again although the position is still 200, so the window must not skip an
  // event because the value is unchanged.
  EXPECT_EQ(toolkit_.view().picture_calls, calls + 2);
  EXPECT_EQ(toolkit_.titles.size(), titles + 2);
  EXPECT_EQ(toolkit_.title, Title(200));
}

TEST_P(MainWindowTest, SecondOpenResetsTheThresholdTo127) {
  Start();
  OpenAnswering(Picture("bands.bmp", kDarkToLight));
  // Moves away from 127 first, so that the reset by the second open can be seen.
  MoveSlider(30);
  OpenAnswering(Picture("other.bmp", kLightToDark));
  ExpectChosenState(127);
  EXPECT_EQ(toolkit_.slider().position, 127);
  EXPECT_EQ(Shown(), (Lit{true, true, false, false}));
}

TEST_P(MainWindowTest, FailedFirstOpenEnablesTheControlsAndSaysSo) {
  Start();
  // A name that does not exist, a file that no reader takes, a picture of a
  // format the editions do not read, and a folder; the reason follows the name.
  struct Case {
    std::string path;
    std::string reason;
  };
  // anim.png holds GIF data and the expected reason names GIF: the contents decide, not the
  // extension. Its length of 14 is passed because the bytes contain zeros; without it the string
  // would end after 7 characters.
  const Case cases[] = {
      {(dir_.path() / "missing.tif").string(), "Файл не открывается"},
      {dir_.Write("garbage.jpg", std::string("not a picture at all")), "Формат файла не поддерживается"},
      {dir_.Write("anim.png", std::string("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 14)), "Формат GIF не поддерживается"},
      {dir_.path().string(), "Это не файл"},
  };
  for (const Case& c : cases) {
    const std::string& path = c.path;
    SCOPED_TRACE(path);
    toolkit_.messages.clear();
    OpenAnswering(path);
    // A failed open still enables Save and the slider. The first round shows the change, the later
    // ones that it stays.
    ExpectChosenState(127);
    EXPECT_EQ(toolkit_.slider().position, 127);
    EXPECT_EQ(toolkit_.view().picture, nullptr);
    ASSERT_EQ(toolkit_.messages.size(), 1u);
    EXPECT_EQ(toolkit_.messages[0].title, "");
    EXPECT_EQ(toolkit_.messages[0].text, "Не удалось открыть картинку\r\n" + path + "\r\n" + c.reason);
    EXPECT_EQ(toolkit_.messages[0].icon, MessageIcon::kWarning);
    EXPECT_EQ(toolkit_.calls.back(), "ShowMessageBox");
  }

  // Nothing to save yet: no file is made, and the box says why.
  toolkit_.messages.clear();
  Save();
  ASSERT_EQ(toolkit_.messages.size(), 1u);
  EXPECT_EQ(toolkit_.messages[0].text, "Нет картинки");
  EXPECT_EQ(toolkit_.messages[0].icon, MessageIcon::kWarning);
  // Not even the demo_graphics folder is made when there is no picture.
  EXPECT_TRUE(fs::is_empty(desktop_));
  ExpectChosenState(127);
}

TEST_P(MainWindowTest, FailedOpenAfterAGoodOneKeepsAndSavesTheOldPreview) {
  Start();
  const std::string good = Picture("bands.bmp", kDarkToLight);
  OpenAnswering(good);
  MoveSlider(50);
  OpenAnswering((dir_.path() / "gone.png").string());
  // The failed open resets threshold, slider and title to 127, though the picture on show was made
  // at 50.
  ExpectChosenState(127);
  EXPECT_EQ(toolkit_.slider().position, 127);
  // The preview made at 50 stays: re-thresholding black and white changes nothing.
  EXPECT_EQ(Shown(), (Lit{false, true, true, true}));
  ASSERT_EQ(toolkit_.messages.size(), 1u);
  EXPECT_EQ(toolkit_.messages[0].icon, MessageIcon::kWarning);

  // Later slider events have nothing new to threshold either.
  MoveSlider(254);
  // Every slider position from 1 to 254 leaves 0 dark and 255 lit, so a preview that is already
  // black and white cannot change.
  EXPECT_EQ(Shown(), (Lit{false, true, true, true}));
  Save();
  // Expected at 50, the threshold the pixels were made with, not at the 254 where the slider now
  // stands.
  EXPECT_EQ(SavedArray(), ExpectedArray(good, 50));
  EXPECT_EQ(toolkit_.messages.back().text, WindowOf(profile()).SavedMessage);
}

TEST_P(MainWindowTest, SaveWritesTheEditionsFilesAndChangesNoState) {
  Start();
  const std::string picture = Picture("bands.bmp", kDarkToLight);
  OpenAnswering(picture);
  MoveSlider(150);
  // Kept to show that saving does not hand the view another picture.
  const picture::Picture* shown = toolkit_.view().picture;
  const std::size_t titles = toolkit_.titles.size();
  Save();
  EXPECT_EQ(desktop_lookups_, 1);
  ASSERT_EQ(toolkit_.messages.size(), 1u);
  EXPECT_EQ(toolkit_.messages[0].title, "");
  EXPECT_EQ(toolkit_.messages[0].text, WindowOf(profile()).SavedMessage);
  EXPECT_EQ(toolkit_.messages[0].icon, MessageIcon::kInformation);
  EXPECT_EQ(SavedArray(), ExpectedArray(picture, 150));
  if (profile().WritesSketch) {
    EXPECT_EQ(ReadFileText((desktop_ / std::string(profile().SketchFilePath)).string()), output::SketchText());
  } else {
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(desktop_)) ++entries;
    EXPECT_EQ(entries, 1);  // graphics.c alone, no folder
  }
  ExpectChosenState(150);
  EXPECT_EQ(toolkit_.titles.size(), titles);
  EXPECT_EQ(toolkit_.view().picture, shown);
}

// Save writes the bytes of the editions' steps for pictures of every kind
// the window opens (smaller and larger than the display, with alpha) at
// thresholds across the slider's range, whichever order they come in.
TEST_P(MainWindowTest, SaveWritesTheReferenceBytesAtEveryThreshold) {
  Start();
  auto image = pagebits::testing::PngImage::Make(97, 131, PNG_COLOR_TYPE_RGB_ALPHA, 8);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      // The channels run at different rates, so swapped channels or rows would change the pixels.
      // 255 - x stays between 159 and 255 for 97 columns and needs no % 256.
      image.SetPixel(x, y, {static_cast<std::uint16_t>((x * 5 + y * 3) % 256), static_cast<std::uint16_t>((x * y) % 256),
                            static_cast<std::uint16_t>(255 - x), static_cast<std::uint16_t>((x * 7 + y) % 256)});
    }
  }
  // 301 and 45 pixels make rows of 903 and 135 bytes, each padded by one to 904 and 136, so these
  // files also need the reader to skip row padding.
  const std::string pictures[] = {
      dir_.Write("wide.bmp", testing::BandBmp(301, 177, {10, 70, 130, 190, 250})),
      dir_.Write("small.bmp", testing::BandBmp(45, 20, {200, 30, 120})),
      dir_.Write("alpha.png", pagebits::testing::WritePng(image)),
  };
  for (const std::string& picture : pictures) {
    OpenAnswering(picture);
    // Not in rising order: at 200 the darker pixels go black, and 1 brings them back only if it
    // starts from the loaded picture.
    for (const int threshold : {200, 1, 127, 60, 254}) {
      SCOPED_TRACE(picture + " at " + std::to_string(threshold));
      MoveSlider(threshold);
      Save();
      EXPECT_EQ(SavedArray(), ExpectedArray(picture, threshold));
      EXPECT_EQ(toolkit_.messages.back().text, WindowOf(profile()).SavedMessage);
      if (profile().WritesSketch) {
        EXPECT_EQ(ReadFileText((desktop_ / std::string(profile().SketchFilePath)).string()), output::SketchText());
      }
    }
  }
}

TEST_P(MainWindowTest, SaveTwiceWritesTheFilesAnewAndSaysSoTwice) {
  Start();
  const std::string picture = Picture("bands.bmp", kDarkToLight);
  OpenAnswering(picture);
  Save();
  const std::string array = desktop_.string() + "/" + std::string(profile().ArrayFilePath);
  // The temporary stream is flushed and closed at the end of the statement, before the file is
  // read back.
  std::ofstream(array, std::ios::binary | std::ios::trunc) << "stale";
  ASSERT_EQ(ReadFileText(array), "stale");
  Save();
  // Asked again for each save, not remembered from the first.
  EXPECT_EQ(desktop_lookups_, 2);
  EXPECT_EQ(SavedArray(), ExpectedArray(picture, 127));
  ASSERT_EQ(toolkit_.messages.size(), 2u);
  EXPECT_EQ(toolkit_.messages[1].text, WindowOf(profile()).SavedMessage);
}

TEST_P(MainWindowTest, SaveThatCannotWriteNamesWhatFailed) {
  Start();
  OpenAnswering(Picture("bands.bmp", kDarkToLight));
  // The folder that should receive the files is missing itself, and the save does not create it.
  desktop_answer_ = (dir_.path() / "no such folder").string() + "\\";
  Save();
  ASSERT_EQ(toolkit_.messages.size(), 1u);
  const std::string prefix = "Не удалось сохранить\r\n";
  const std::string& text = toolkit_.messages[0].text;
  EXPECT_EQ(text.substr(0, prefix.size()), prefix);
  EXPECT_NE(text.find("no such folder"), std::string::npos) << text;
  EXPECT_EQ(toolkit_.messages[0].icon, MessageIcon::kWarning);
  ExpectChosenState(127);
}

TEST_P(MainWindowTest, SaveThatFailsHalfWayLeavesTheOldFiles) {
  if (!profile().WritesSketch) GTEST_SKIP() << "one file: nothing can fail half way";
  Start();
  OpenAnswering(Picture("bands.bmp", kDarkToLight));
  const std::string array = desktop_.string() + "/" + std::string(profile().ArrayFilePath);
  const std::string sketch = desktop_.string() + "/" + std::string(profile().SketchFilePath);
  fs::create_directories(fs::path(array).parent_path());
  std::ofstream(array, std::ios::binary) << "old";
  fs::create_directory(sketch);  // in the way of the second file
  Save();
  ASSERT_EQ(toolkit_.messages.size(), 1u);
  const std::string& text = toolkit_.messages[0].text;
  EXPECT_EQ(text.substr(0, kSaveFailedMessage.size()), kSaveFailedMessage);
  EXPECT_NE(text.find(std::string(profile().SketchFilePath)), std::string::npos) << text;
  // The array comes first in the order of writing, so its old text shows that nothing was put in
  // place before both files could be.
  EXPECT_EQ(ReadFileText(array), "old");
}

TEST_P(MainWindowTest, DroppedFileOpensLikeOpenWithoutTheDialog) {
  Start();
  toolkit_.dropped.push_back(Picture("bands.bmp", kDarkToLight));
  Handle(EventKind::kFileDrop, 1);
  EXPECT_TRUE(toolkit_.dialogs.empty());
  ExpectChosenState(127);
  EXPECT_EQ(Shown(), (Lit{false, false, true, true}));
  // A drop event whose file was already taken does nothing.
  const std::size_t calls = toolkit_.calls.size();
  // TakeDroppedFile gives an empty string now. The fake does not log that query, so an unchanged
  // call count means that no open was tried.
  Handle(EventKind::kFileDrop, 2);
  EXPECT_EQ(toolkit_.calls.size(), calls);
}

TEST_P(MainWindowTest, OtherEventsAreIgnoredAndTheCloseRequestEndsTheLoop) {
  Start();
  OpenAnswering(Picture("bands.bmp", kDarkToLight));
  const std::size_t calls = toolkit_.calls.size();
  // A click on the view, a control and a command that the window does not have, and an event of
  // the kind kOther: each must return true and cause no toolkit call.
  Handle(EventKind::kControl, kPreviewView, kViewClick);
  Handle(EventKind::kControl, 7);
  Handle(EventKind::kCommand, 3);
  Handle(EventKind::kOther, 0);
  EXPECT_EQ(toolkit_.calls.size(), calls);
  EXPECT_FALSE(window_->HandleEvent({EventKind::kCloseRequest, 0, kMainWindow, 0}));
}

TEST_P(MainWindowTest, WholeRunEndsWithExitCodeZeroAndReleasesTheView) {
  // No Start() here: RunMainWindow builds and runs the window itself, so window_ stays null and
  // the helpers that go through it cannot be used.
  toolkit_.dialog_answers.push_back(Picture("bands.bmp", kDarkToLight));
  toolkit_.script = {
      {{EventKind::kCommand, kOpenCommand, kMainWindow, 0}, std::nullopt},
      {{EventKind::kControl, kThresholdSlider, kMainWindow, kSliderThumbTrack}, 180},
      {{EventKind::kCommand, kSaveCommand, kMainWindow, 0}, std::nullopt},
      {{EventKind::kCloseRequest, 0, kMainWindow, 0}, std::nullopt},
      {{EventKind::kCommand, kSaveCommand, kMainWindow, 0}, std::nullopt},  // never reached
  };
  EXPECT_EQ(RunMainWindow(toolkit_, profile(), [this] { return desktop_answer_; }), 0);
  EXPECT_FALSE(toolkit_.ran_dry);
  // Exactly the step behind the close request is left, so the loop stopped there, neither earlier
  // nor later.
  EXPECT_EQ(toolkit_.script.size(), 1u);
  EXPECT_EQ(toolkit_.title, Title(180));
  ASSERT_EQ(toolkit_.messages.size(), 1u);
  EXPECT_EQ(toolkit_.messages[0].text, WindowOf(profile()).SavedMessage);
  // The view lets go of slot 2 before the window goes and the pictures are freed.
  ASSERT_GE(toolkit_.calls.size(), 2u);
  EXPECT_EQ(toolkit_.calls[toolkit_.calls.size() - 2], "SetViewPicture");
  EXPECT_EQ(toolkit_.calls.back(), "CloseWindow");
  EXPECT_EQ(toolkit_.view().picture, nullptr);
  EXPECT_FALSE(toolkit_.window_open);
}

INSTANTIATE_TEST_SUITE_P(Editions, MainWindowTest, ::testing::Values(&output::kProfile128x64, &output::kProfile84x48),
                         [](const ::testing::TestParamInfo<const EditionProfile*>& param) {
                           // Gives names such as Display128x64; googletest wants letters and
                           // digits there, so the sizes are joined by an x.
                           return "Display" + std::to_string(param.param->DisplayWidth) + "x" +
                                  std::to_string(param.param->DisplayHeight);
                         });

}  // namespace
}  // namespace pagebits::editions
