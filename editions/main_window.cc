#include "editions/main_window.h"

#include <algorithm>
#include <thread>
#include <utility>

#include "output/output_writer.h"
#include "steps/monochrome.h"

namespace pagebits::editions {

MainWindow::MainWindow(Toolkit& toolkit, const output::EditionProfile& profile, DesktopFolderFinder find_desktop_folder)
    : toolkit_(toolkit),
      profile_(profile),
      window_(WindowOf(profile)),
      find_desktop_folder_(std::move(find_desktop_folder)),
      threshold_(steps::kInitialThreshold) {
  // Open fits the rows on a second thread while they are decoded, where there is a core for it.
  conversion_.set_fit_thread(std::thread::hardware_concurrency() > 1);
}

void MainWindow::Start() {
  toolkit_.OpenWindow(kMainWindow, window_.ClientWidth, window_.ClientHeight, kInitialTitle);

  toolkit_.CreateToolbar();
  toolkit_.AddStandardButton(kOpenCommand, StandardImage::kOpenFile);
  toolkit_.SetButtonTooltip(kOpenCommand, kOpenTooltip);
  toolkit_.AddSeparator();
  toolkit_.AddStandardButton(kSaveCommand, StandardImage::kSaveFile);
  toolkit_.EnableButton(kSaveCommand, false);
  toolkit_.SetButtonTooltip(kSaveCommand, kSaveTooltip);

  // Placed from the toolbar's real height, whatever the client height leaves for it.
  const int toolbar_height = toolkit_.ToolbarHeight();
  toolkit_.CreateSlider(kThresholdSlider,
                        {0, toolbar_height + profile_.DisplayHeight, profile_.DisplayWidth, kSliderHeight},
                        steps::kMinThreshold, steps::kMaxThreshold);
  toolkit_.SetControlTooltip(kThresholdSlider, kSliderTooltip);
  toolkit_.EnableControl(kThresholdSlider, false);

  toolkit_.CreateImageView(kPreviewView, {0, toolbar_height, profile_.DisplayWidth, profile_.DisplayHeight});

  threshold_ = steps::kInitialThreshold;
  toolkit_.SetSliderPosition(kThresholdSlider, threshold_);
}

bool MainWindow::HandleEvent(const WindowEvent& event) {
  switch (event.kind) {
    case EventKind::kCloseRequest:
      return false;
    case EventKind::kControl:
      if (event.source == kThresholdSlider) FollowSlider();
      break;
    case EventKind::kCommand:
      if (event.source == kOpenCommand) Open();
      if (event.source == kSaveCommand) Save();
      break;
    case EventKind::kFileDrop: {
      const std::string path = toolkit_.TakeDroppedFile();
      if (!path.empty()) OpenPath(path);
      break;
    }
    case EventKind::kOther:
      break;
  }
  return true;
}

void MainWindow::RunEventLoop() {
  while (HandleEvent(toolkit_.WaitForEvent())) {
  }
}

void MainWindow::Finish() {
  // The view may still point into slot 2.
  toolkit_.SetViewPicture(kPreviewView, nullptr);
  toolkit_.CloseWindow();
  conversion_.store().FreeAllSlots();
}

void MainWindow::Open() {
  const std::string path = toolkit_.OpenFileDialog(kOpenDialogTitle, "", kOpenDialogFilter, 0);
  if (path.empty()) return;
  OpenPath(path);
}

void MainWindow::OpenPath(const std::string& path) {
  // From now on the controls record that a file has been chosen, whether or not it loads.
  toolkit_.EnableControl(kThresholdSlider, true);
  toolkit_.EnableButton(kSaveCommand, true);

  picture::LoadStatus status = conversion_.LoadFor(path, conversion::EditionOptions(profile_, threshold_).picture);

  threshold_ = steps::kInitialThreshold;
  toolkit_.SetSliderPosition(kThresholdSlider, threshold_);
  toolkit_.SetTitle(Title());

  // Without a new picture the previous preview stays, and is shown again.
  const bool opened = status.ok() && RenderPreview();
  ShowPreview();

  if (!opened) {
    if (status.ok()) status = picture::LoadStatus::Failure(picture::LoadProblem::kOutOfMemory);
    toolkit_.ShowMessageBox(
        "", std::string(kOpenFailedMessage) + "\r\n" + path + "\r\n" + picture::LoadProblemTextRussian(status),
        MessageIcon::kWarning);
  }
}

bool MainWindow::RenderPreview() {
  auto rendered = conversion_.Render(conversion::EditionOptions(profile_, threshold_));
  if (!rendered) return false;
  bitmap_ = std::move(*rendered);
  // Save writes what the view shows: where the view's picture cannot be had,
  // there is nothing to save either.
  if (conversion_.ShowBitmap(*bitmap_) == nullptr) bitmap_.reset();
  return true;
}

void MainWindow::FollowSlider() {
  threshold_ = std::clamp(toolkit_.SliderPosition(kThresholdSlider), steps::kMinThreshold, steps::kMaxThreshold);
  toolkit_.SetTitle(Title());
  RenderPreview();
  ShowPreview();
}

SaveMessage SaveResultMessage(const output::WriteResult& result, const EditionWindow& window) {
  switch (result.status) {
    case output::WriteResult::Status::kWritten:
      break;
    case output::WriteResult::Status::kNoPicture:
      return {std::string(kNoPictureMessage), MessageIcon::kWarning};
    case output::WriteResult::Status::kFailed:
      return {std::string(kSaveFailedMessage) + "\r\n" + result.failed_path, MessageIcon::kWarning};
  }
  return {std::string(window.SavedMessage), MessageIcon::kInformation};
}

void MainWindow::Save() {
  const std::string desktop_folder = find_desktop_folder_();
  const output::WriteResult result =
      bitmap_ ? output::WriteEditionFiles(*bitmap_, profile_, desktop_folder) : output::WriteResult::NoPicture();
  const SaveMessage message = SaveResultMessage(result, window_);
  toolkit_.ShowMessageBox("", message.text, message.icon);
}

void MainWindow::ShowPreview() {
  toolkit_.SetViewPicture(kPreviewView, conversion_.store().SlotPicture(picture::kPreviewSlot));
}

std::string MainWindow::Title() const { return std::string(window_.TitlePrefix) + std::to_string(threshold_); }

int RunMainWindow(Toolkit& toolkit, const output::EditionProfile& profile, DesktopFolderFinder find_desktop_folder) {
  MainWindow window(toolkit, profile, std::move(find_desktop_folder));
  window.Start();
  window.RunEventLoop();
  window.Finish();
  return 0;
}

}  // namespace pagebits::editions
