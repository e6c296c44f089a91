// The single window of both editions and the program's event loop: open a
// picture, move the threshold slider, save. Written against the toolkit
// interface only; every size and text in which the editions differ comes
// from the edition profile.
#pragma once

#include <string>
#include <string_view>

#include <optional>

#include "conversion/conversion.h"
#include "editions/desktop_folder.h"
#include "editions/edition_window.h"
#include "editions/toolkit.h"
#include "output/edition_profile.h"
#include "output/write_result.h"
#include "picture/bitmap.h"
#include "picture/image_store.h"

namespace pagebits::editions {

inline constexpr std::string_view kOpenTooltip = "Открыть";
inline constexpr std::string_view kSaveTooltip = "Сохранить";
inline constexpr std::string_view kSliderTooltip = "Контрастность";
inline constexpr std::string_view kOpenDialogTitle = "Файлы с картинками;";
inline constexpr std::string_view kOpenDialogFilter = "Картинки|*.bmp;*.jpg;*.jpeg;*.png;*.tga;*.tiff";
inline constexpr std::string_view kOpenFailedMessage = "Не удалось открыть картинку";
inline constexpr std::string_view kSaveFailedMessage = "Не удалось сохранить";
inline constexpr std::string_view kNoPictureMessage = "Нет картинки";
inline constexpr int kSliderHeight = 25;

// What Save's message box says of what the save came to: the edition's
// SavedMessage, kNoPictureMessage, or kSaveFailedMessage with the path that
// could not be written on the next line; and its icon.
struct SaveMessage {
  std::string text;
  MessageIcon icon = MessageIcon::kInformation;
};
SaveMessage SaveResultMessage(const output::WriteResult& result, const EditionWindow& window);

class MainWindow {
 public:
  // Prepares the conversion; nothing is read from disk.
  MainWindow(Toolkit& toolkit, const output::EditionProfile& profile, DesktopFolderFinder find_desktop_folder);
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // Opens the window and creates its controls.
  void Start();
  // Carries out one event; false for the close request, which ends the loop.
  bool HandleEvent(const WindowEvent& event);
  // Waits for events and carries them out until the close request.
  void RunEventLoop();
  // Releases the controls, the window and every picture.
  void Finish();

  // The user's three commands.
  void Open();
  void OpenPath(const std::string& path);
  void FollowSlider();
  void Save();

  int threshold() const { return threshold_; }
  const picture::ImageStore& store() const { return conversion_.store(); }

 private:
  void ShowPreview();
  // Renders the loaded picture at the current threshold into the preview;
  // false (the preview kept) when there is none.
  bool RenderPreview();
  std::string Title() const;

  Toolkit& toolkit_;
  const output::EditionProfile& profile_;
  const EditionWindow& window_;
  DesktopFolderFinder find_desktop_folder_;
  conversion::Conversion conversion_;
  std::optional<picture::Bitmap> bitmap_;  // what the preview shows and Save writes
  int threshold_;
};

// The whole run of one edition: start-up, the event loop, release. Gives the
// process's exit code, 0.
int RunMainWindow(Toolkit& toolkit, const output::EditionProfile& profile, DesktopFolderFinder find_desktop_folder);

}  // namespace pagebits::editions
