// The toolkit interface over the Windows API and its common controls: the
// main window, a flat toolbar, a trackbar, an image view, the standard
// open-file dialog and the message box. Texts are UTF-8 inside and go to the
// wide (UTF-16) functions. User input becomes WindowEvents in the queue,
// which WaitForEvent fills by running the thread's message loop.
#pragma once

#include <windows.h>

#include <shellapi.h>

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "editions/toolkit.h"

namespace pagebits::editions {

// "Pictures|*.bmp;*.jpg" as the open dialog's filter: "Pictures\0*.bmp;*.jpg\0\0".
std::wstring Win32FileFilter(std::string_view filter);
// The header under which the view paints `picture`'s own memory: a picture is
// already a bottom-up DIB (rows padded to 4 bytes) of 24 or 32 bits, and a
// 32-bit DIB without masks leaves the fourth byte unused, so the view shows
// exactly the picture's colour bytes, never blended with anything.
BITMAPINFOHEADER Win32ViewHeader(const picture::Picture& picture);

class Win32Toolkit final : public Toolkit {
 public:
  explicit Win32Toolkit(HINSTANCE instance = ::GetModuleHandleW(nullptr));
  ~Win32Toolkit() override;
  Win32Toolkit(const Win32Toolkit&) = delete;
  Win32Toolkit& operator=(const Win32Toolkit&) = delete;

  void OpenWindow(int window, int client_width, int client_height, std::string_view title) override;
  void CloseWindow() override;
  void SetTitle(std::string_view title) override;
  void CreateToolbar() override;
  void AddStandardButton(int command, StandardImage image) override;
  void AddSeparator() override;
  void SetButtonTooltip(int command, std::string_view text) override;
  void EnableButton(int command, bool enabled) override;
  int ToolbarHeight() const override;
  void CreateSlider(int control, ControlBox box, int minimum, int maximum) override;
  void SetSliderPosition(int control, int position) override;
  int SliderPosition(int control) const override;
  void SetControlTooltip(int control, std::string_view text) override;
  void EnableControl(int control, bool enabled) override;
  void CreateImageView(int control, ControlBox box) override;
  void SetViewPicture(int control, const picture::Picture* picture) override;
  WindowEvent WaitForEvent() override;
  std::string TakeDroppedFile() override;
  std::string OpenFileDialog(std::string_view title, std::string_view initial_file, std::string_view filter,
                             int filter_index) override;
  void ShowMessageBox(std::string_view title, std::string_view text, MessageIcon icon) override;

  // For tests.
  EventQueue& queue() { return queue_; }
  HWND window() const { return window_; }
  HWND toolbar() const { return toolbar_; }
  HWND control(int id) const;

 private:
  struct View {
    const picture::Picture* picture = nullptr;  // painted as it is, see Win32ViewHeader
  };

  // The sunken border of an image view on each side, in pixels.
  static int ViewBorder();
  static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  static LRESULT CALLBACK ViewProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT HandleViewMessage(HWND view, UINT message, WPARAM wparam, LPARAM lparam);
  void Post(const WindowEvent& event) { queue_.Post(event); }
  void OnCommand(int id);
  void OnDroppedFiles(HDROP drop);
  bool OnToolTipText(NMHDR* header);
  void PaintView(HWND view);
  int ControlId(HWND child) const;
  void FocusSlider();

  HINSTANCE instance_;
  EventQueue queue_;
  HWND window_ = nullptr;
  int window_id_ = kMainWindow;
  HWND toolbar_ = nullptr;
  HWND tooltip_ = nullptr;
  HACCEL accelerators_ = nullptr;
  int standard_images_ = 0;  // index of the first standard image in the toolbar's list
  std::map<int, std::wstring> button_tooltips_;
  std::map<int, std::wstring> control_tooltips_;
  std::map<int, HWND> controls_;
  std::map<int, View> views_;
  std::deque<std::string> dropped_files_;
  int drop_serial_ = 0;
};

}  // namespace pagebits::editions
