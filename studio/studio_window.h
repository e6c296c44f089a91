// The studio's window: a thin layer of Qt widgets over the view model. Each
// control sets one option of the model, and every change shows the model's
// preview, text and banner again; nothing here decides what is converted.
#pragma once

#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QMainWindow>
#include <QSettings>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "studio/display_view.h"
#include "studio/studio_model.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSlider;
class QSpinBox;
class QSplitter;
class QToolButton;

namespace pagebits::studio {

class StudioWindow final : public QMainWindow {
  Q_OBJECT

 public:
  // Reads its options, recent files and geometry from `settings` and writes
  // them back there when it closes.
  explicit StudioWindow(QSettings& settings, QWidget* parent = nullptr);
  ~StudioWindow() override;

  const StudioModel& model() const { return model_; }
  // The memory one picture may take, for this run (the settings keep theirs).
  void SetMemoryBudget(std::uint64_t bytes);
  // Loads `paths` off the GUI thread; a newer call replaces an older one.
  void OpenFiles(const QStringList& paths);
  // Waits for the load and the recompute in flight, for tests and the command line.
  void WaitForLoad();
  // True while a load or a recompute runs on another thread.
  bool Working() const { return !loads_.empty() || render_ != nullptr; }
  // Called on the recompute's thread before each recompute (tests make it slow).
  void SetRenderHook(std::function<void()> hook) { model_.set_render_hook(std::move(hook)); }
  const DisplayView& display_view() const { return *display_; }
  // The banner's text; empty when it is hidden.
  QString BannerText() const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // What a load thread hands over: the pictures, their grey pictures already
  // made for the options of the time, and each frame's picture as an image
  // no larger than the source pane needs.
  struct LoadedWork {
    LoadedPictures pictures;
    std::vector<QImage> images;
  };
  using LoadResult = std::shared_ptr<LoadedWork>;
  static LoadResult LoadInBackground(const std::vector<std::string>& files, const conversion::PictureOptions& picture,
                                     std::uint64_t budget);
  // The source pane's image of a picture, reduced to what the pane draws.
  static QImage ImageForPane(const picture::Picture* picture);

  void BuildActions();
  void BuildWidgets();
  QWidget* BuildOptionsPanel();
  QWidget* BuildOutputPanel();
  void ConnectControls();
  void ShowOptions();
  void ReadSettings();
  void WriteSettings();
  void SizeForScreen();

  void Open();
  void Save();
  void CopyCode();
  void LoadFinished(int ticket, QFutureWatcher<LoadResult>* watcher, const QStringList& paths);
  // Starts the recompute the model wants unless one runs; its end shows it.
  void StartRender();
  void RenderFinished();
  void UpdateRecentMenu();
  void AddRecent(const QStringList& paths);

  // After any change of the model: show what it now holds.
  void ShowModel();
  void ShowPicture();
  void ShowFrames();
  void ShowPreview();
  void ShowBanner();
  void UpdateBusy();
  void SizeChosen();
  void TogglePlay();
  void PlayStep();

  QString ProblemText() const;
  static QString CopiedText();
  DisplayLook ShownLook() const;
  // "colour", "grey", with transparency or not: the picture's kind in words.
  static QString KindText(const SourceSize& size, const QImage& image);
  void ShowShortcuts();
  void ShowAbout();

 public:
  // The Help menu's texts.
  static QString ShortcutsText();
  static QString AboutText();

 private:
  QString LoadFailureText(const OpenFailure& failure) const;

  QSettings& settings_;
  StudioModel model_;
  std::vector<std::string> recent_;
  std::vector<QImage> source_images_;  // one a frame, as LoadedWork::images
  std::vector<QFutureWatcher<LoadResult>*> loads_;
  QFutureWatcher<void>* render_ = nullptr;  // the recompute in flight
  std::unique_ptr<RenderJob> render_job_;    // what it works on
  QTimer play_timer_;
  QElapsedTimer play_clock_;
  bool placed_ = false;  // brought within the screen at its first showing
  bool showing_ = false;  // while controls are set from the model, their signals are not commands

  QAction* open_action_ = nullptr;
  QAction* save_action_ = nullptr;
  QAction* copy_action_ = nullptr;
  QAction* quit_action_ = nullptr;
  QMenu* recent_menu_ = nullptr;

  QLabel* banner_ = nullptr;
  QSplitter* main_splitter_ = nullptr;
  QSplitter* left_splitter_ = nullptr;
  SourceView* source_ = nullptr;
  QLabel* source_info_ = nullptr;
  DisplayView* display_ = nullptr;
  QLabel* display_info_ = nullptr;
  QComboBox* zoom_ = nullptr;
  QComboBox* look_ = nullptr;
  QCheckBox* grid_ = nullptr;

  QComboBox* size_preset_ = nullptr;
  QSpinBox* width_ = nullptr;
  QSpinBox* height_ = nullptr;
  QComboBox* fit_ = nullptr;
  QComboBox* background_ = nullptr;
  QComboBox* rotate_ = nullptr;
  QComboBox* flip_ = nullptr;
  QComboBox* dither_ = nullptr;
  QSlider* threshold_slider_ = nullptr;
  QSpinBox* threshold_spin_ = nullptr;
  QCheckBox* invert_ = nullptr;

  QComboBox* layout_ = nullptr;
  QComboBox* format_ = nullptr;
  QComboBox* target_ = nullptr;
  QLineEdit* name_ = nullptr;
  QComboBox* sketch_ = nullptr;

  QWidget* frames_box_ = nullptr;
  QListWidget* frame_strip_ = nullptr;
  QToolButton* play_ = nullptr;
  QLabel* code_title_ = nullptr;
  QPlainTextEdit* code_ = nullptr;
  QPushButton* copy_ = nullptr;
  QProgressBar* busy_ = nullptr;
};

// A sketch that cannot be made, in the window's words: "u8g2 has no 96 x 16
// display: choose 128 x 64 or 128 x 32 or 84 x 48."
QString SketchMismatchText(const output::SketchMismatch& mismatch);
// The look of the panel a display of that size, or the sketch's library's,
// is: the green LCD for the PCD8544 (84 x 48), else the white OLED.
DisplayLook LookOfPanel(std::optional<output::SketchLibrary> sketch, int width, int height);
// The window's rectangle `window` moved and, where it is larger, shrunk so
// that all of it lies in `area` (a screen's part free of panels).
QRect WithinArea(const QRect& window, const QRect& area);
// A save that failed, in the window's words: "Could not write PATH: the
// system's reason.", and each file it had written all the same.
QString SaveFailureText(const output::WriteResult& result);

}  // namespace pagebits::studio
