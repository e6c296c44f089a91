// The operations the main window needs from a desktop GUI toolkit, and the
// event queue through which the toolkit hands user input to the program's own
// event loop. The main-window logic knows only this interface: the Qt binding
// implements it for users, a scripted fake for tests.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "picture/picture.h"

namespace pagebits::editions {

// Identifiers. Commands and controls are numbered separately.
inline constexpr int kMainWindow = 0;
inline constexpr int kOpenCommand = 1;
inline constexpr int kSaveCommand = 2;
inline constexpr int kThresholdSlider = 0;
inline constexpr int kPreviewView = 1;

enum class EventKind {
  kCloseRequest,  // close box, window menu or close-window key
  kControl,       // source: control id
  kCommand,       // source: command id
  kFileDrop,      // a file was dropped onto the window; source: a serial number
  kOther,
};

// The detail of a slider's control event (the order of a trackbar's
// notifications). "Less" moves toward the minimum, "more" toward the maximum.
enum SliderNotification : int {
  kSliderLineLess = 0,
  kSliderLineMore = 1,
  kSliderPageLess = 2,
  kSliderPageMore = 3,
  kSliderThumbPosition = 4,  // final position when the dragged thumb is released
  kSliderThumbTrack = 5,     // every position change while the thumb is dragged
  kSliderToMinimum = 6,
  kSliderToMaximum = 7,
  kSliderEndAction = 8,      // key or mouse button released after an action
};

// The detail of an image view's control event.
enum ViewNotification : int {
  kViewClick = 1,
  kViewDoubleClick = 2,
  kViewRightClick = 3,
};

struct WindowEvent {
  EventKind kind = EventKind::kOther;
  int source = 0;
  int window = kMainWindow;
  int subtype = 0;

  friend bool operator==(const WindowEvent&, const WindowEvent&) = default;
};

// First in, first out. An event equal in all four fields to the last one
// still waiting is dropped, so a burst of identical slider notifications
// costs one render.
class EventQueue {
 public:
  // False when the event was dropped as a repeat of the last waiting one.
  bool Post(const WindowEvent& event);
  // The oldest waiting event, or none.
  std::optional<WindowEvent> Take();
  bool empty() const { return events_.empty(); }
  std::size_t size() const { return events_.size(); }
  void Clear() { events_.clear(); }

 private:
  std::deque<WindowEvent> events_;
};

struct ControlBox {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  friend bool operator==(const ControlBox&, const ControlBox&) = default;
};

enum class StandardImage { kOpenFile, kSaveFile };
enum class MessageIcon { kInformation, kWarning };

// Texts are UTF-8. A "\r\n" in a message is a line break.
class Toolkit {
 public:
  virtual ~Toolkit() = default;

  // Shows the window at once, centred on the primary screen, with a client
  // area of exactly the given size that the user cannot resize, a title bar
  // with the window menu and a close box, and no minimise or maximise box.
  virtual void OpenWindow(int window, int client_width, int client_height, std::string_view title) = 0;
  // Releases the window and every control in it.
  virtual void CloseWindow() = 0;
  virtual void SetTitle(std::string_view title) = 0;

  // A flat toolbar across the top of the client area.
  virtual void CreateToolbar() = 0;
  // A click on the enabled button raises one command event with `command`.
  virtual void AddStandardButton(int command, StandardImage image) = 0;
  virtual void AddSeparator() = 0;
  virtual void SetButtonTooltip(int command, std::string_view text) = 0;
  // A disabled button is greyed and raises no events.
  virtual void EnableButton(int command, bool enabled) = 0;
  // The toolbar's outer height in pixels.
  virtual int ToolbarHeight() const = 0;

  // A horizontal slider, tick marks at both ends only; every notification it
  // emits raises one control event with `control`.
  virtual void CreateSlider(int control, ControlBox box, int minimum, int maximum) = 0;
  // Setting the position raises no event.
  virtual void SetSliderPosition(int control, int position) = 0;
  virtual int SliderPosition(int control) const = 0;
  virtual void SetControlTooltip(int control, std::string_view text) = 0;
  // A disabled control is greyed and raises no events.
  virtual void EnableControl(int control, bool enabled) = 0;

  // An image view with a sunken 2-pixel border inside `box`, without a picture.
  virtual void CreateImageView(int control, ControlBox box) = 0;
  // Given a picture the view grows or shrinks to its size plus the border
  // (keeping its top-left corner) and draws it; given none it keeps its size
  // and shows only the background. The view may keep the pointer until the
  // next call, so the picture must outlive it.
  virtual void SetViewPicture(int control, const picture::Picture* picture) = 0;

  // Blocks until an event waits, and returns the oldest.
  virtual WindowEvent WaitForEvent() = 0;
  // The oldest dropped file not yet taken (one per kFileDrop event), or empty.
  virtual std::string TakeDroppedFile() = 0;

  // Modal. `filter` is "description|pattern;pattern|description|..."; the
  // entry `filter_index` (from 0) is selected. Empty text when cancelled.
  virtual std::string OpenFileDialog(std::string_view title, std::string_view initial_file,
                                     std::string_view filter, int filter_index) = 0;
  // Modal, one OK button.
  virtual void ShowMessageBox(std::string_view title, std::string_view text, MessageIcon icon) = 0;
};

}  // namespace pagebits::editions
