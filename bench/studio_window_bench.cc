// Timings of the studio's real window, offscreen, with a 24-megapixel photo
// open (the 6000x4000 JPEG of bench/photo_jpeg.h), at a 128x64 display and at
// a 1024x1024 one (Floyd-Steinberg): from a control's change, as a user's key
// press makes it, to the moment the display view has painted the new bitmap.
// Each change is made 15 times between two values; the median and the
// slowest are printed beside their targets.
//
//   QT_QPA_PLATFORM=offscreen pagebits_studio_window_bench [--each]
//
// --each prints every change's time as well, in the order they were made.
//
// Targets: at 128x64 every change within 100 ms, a threshold, dither,
// invert, layout or format change within 16 ms; at 1024x1024 every change
// within 150 ms.
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QSettings>
#include <QSpinBox>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bench/photo_jpeg.h"
#include "studio/studio_window.h"

namespace {

using namespace pagebits;

constexpr int kRepeats = 15;

template <typename Widget>
Widget& Find(QWidget& window, const char* name) {
  auto* widget = window.findChild<Widget*>(name);
  if (widget == nullptr) {
    std::fprintf(stderr, "the window has no control %s\n", name);
    std::exit(1);
  }
  return *widget;
}

// Sets the combo box to the item carrying `word`, as choosing it with the keys does.
void ChooseWord(QComboBox& combo, const char* word) {
  const int index = combo.findData(QString::fromLatin1(word));
  if (index < 0) {
    std::fprintf(stderr, "%s has no choice %s\n", qPrintable(combo.objectName()), word);
    std::exit(1);
  }
  combo.setCurrentIndex(index);
}

// Notes each paint of the display view that shows the model's finished preview.
class PaintWatch final : public QObject {
 public:
  explicit PaintWatch(const studio::StudioWindow& window) : window_(window) {}
  void Arm() { shown_ = false; }
  bool shown() const { return shown_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && window_.model().up_to_date() &&
        window_.display_view().bitmap() == window_.model().preview()) {
      shown_ = true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  const studio::StudioWindow& window_;
  bool shown_ = false;
};

// The milliseconds from `change` until the display has painted its result.
double TimeChange(studio::StudioWindow& window, PaintWatch& watch, const std::function<void()>& change) {
  watch.Arm();
  QElapsedTimer clock;
  clock.start();
  change();
  window.WaitForLoad();
  while (!watch.shown()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

struct Change {
  const char* name;
  bool quick;  // held to the tighter target at the small display
  std::function<void(QWidget&, bool)> apply;
};

std::vector<Change> Changes(int height) {
  return {
      {"threshold", true, [](QWidget& w, bool f) { Find<QSpinBox>(w, "threshold").setValue(f ? 100 : 150); }},
      {"dither", true,
       [](QWidget& w, bool f) { ChooseWord(Find<QComboBox>(w, "dither"), f ? "atkinson" : "floyd-steinberg"); }},
      {"invert", true, [](QWidget& w, bool f) { Find<QCheckBox>(w, "invert").setChecked(f); }},
      {"layout", true, [](QWidget& w, bool f) { ChooseWord(Find<QComboBox>(w, "layout"), f ? "rows" : "pages"); }},
      {"format", true, [](QWidget& w, bool f) { ChooseWord(Find<QComboBox>(w, "format"), f ? "header" : "c"); }},
      {"size", false, [height](QWidget& w, bool f) { Find<QSpinBox>(w, "height").setValue(f ? height / 2 : height); }},
      {"fit", false, [](QWidget& w, bool f) { ChooseWord(Find<QComboBox>(w, "fit"), f ? "stretch" : "contain"); }},
      {"rotation", false, [](QWidget& w, bool f) { ChooseWord(Find<QComboBox>(w, "rotate"), f ? "90" : "0"); }},
      {"half turn", false, [](QWidget& w, bool f) { ChooseWord(Find<QComboBox>(w, "rotate"), f ? "180" : "0"); }},
      {"flip", false,
       [](QWidget& w, bool f) { ChooseWord(Find<QComboBox>(w, "flip"), f ? "horizontal" : "none"); }},
  };
}

// The window's starting options for a display of `width` x `height`.
void StartOptions(studio::StudioWindow& window, int width, int height) {
  Find<QSpinBox>(window, "width").setValue(width);
  Find<QSpinBox>(window, "height").setValue(height);
  ChooseWord(Find<QComboBox>(window, "dither"), width > 128 ? "floyd-steinberg" : "none");
  ChooseWord(Find<QComboBox>(window, "fit"), "contain");
  ChooseWord(Find<QComboBox>(window, "rotate"), "0");
  ChooseWord(Find<QComboBox>(window, "flip"), "none");
  ChooseWord(Find<QComboBox>(window, "layout"), "pages");
  ChooseWord(Find<QComboBox>(window, "format"), "c");
  Find<QSpinBox>(window, "threshold").setValue(150);
  Find<QCheckBox>(window, "invert").setChecked(false);
  window.WaitForLoad();
}

// Runs every change at one display size; returns whether all met their targets.
// With `each`, every change's time is printed too, in the order made.
bool RunSize(studio::StudioWindow& window, PaintWatch& watch, int width, int height, bool each) {
  const bool small = width <= 128;
  std::printf("\n%d x %d%s\n", width, height, small ? "" : ", Floyd-Steinberg");
  std::printf("  %-10s %9s %9s %9s  %s\n", "change", "median", "max", "target", "");
  bool all_met = true;
  for (const Change& change : Changes(height)) {
    StartOptions(window, width, height);
    bool flip = true;
    TimeChange(window, watch, [&] { change.apply(window, flip); });  // warms the caches, not counted
    std::vector<double> times;
    for (int i = 0; i < kRepeats; ++i) {
      flip = !flip;
      times.push_back(TimeChange(window, watch, [&] { change.apply(window, flip); }));
    }
    if (each) {
      std::printf("  %-10s", "");
      for (const double time : times) std::printf(" %.0f", time);
      std::printf("\n");
    }
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2];
    const double slowest = times.back();
    const double target = small ? (change.quick ? 16 : 100) : 150;
    const bool met = slowest <= target;
    all_met = all_met && met;
    std::printf("  %-10s %6.1f ms %6.1f ms %6.0f ms  %s\n", change.name, median, slowest, target,
                met ? "met" : "NOT MET");
  }
  return all_met;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);

  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("pagebits-studio-window-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::filesystem::path photo = dir / "photo.jpg";
  {
    const std::vector<std::uint8_t> file = bench::PhotoJpeg(6000, 4000);
    std::ofstream(photo, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  }
  bool all_met = true;
  {
    QSettings settings(QString::fromStdString((dir / "studio.ini").string()), QSettings::IniFormat);
    studio::StudioWindow window(settings);
    window.show();
    window.OpenFiles({QString::fromStdString(photo.string())});
    window.WaitForLoad();
    if (window.model().files().empty()) {
      std::fprintf(stderr, "the photo did not open\n");
      return 1;
    }
    PaintWatch watch(window);
    Find<QWidget>(window, "display").installEventFilter(&watch);
    std::printf("The studio's window with a 6000 x 4000 photo: from a control's change until the display\n"
                "has painted the new bitmap, %d changes each.\n", kRepeats);
    const bool each = argc > 1 && std::string(argv[1]) == "--each";
    all_met = RunSize(window, watch, 128, 64, each) && all_met;
    all_met = RunSize(window, watch, 1024, 1024, each) && all_met;
    window.hide();
  }
  std::filesystem::remove_all(dir);
  std::printf("\n%s\n", all_met ? "Every target met." : "Some targets not met.");
  return 0;
}
