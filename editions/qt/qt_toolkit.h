// The toolkit interface over Qt Widgets. Thin: every operation maps onto one
// or two widget calls; user input becomes WindowEvents in the queue, which
// WaitForEvent fills by pumping Qt's event loop.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>

#include <QImage>
#include <QString>
#include <QStringList>

#include "editions/toolkit.h"

class QAction;
class QSlider;
class QStyle;
class QToolBar;
class QWidget;

namespace pagebits::editions {

class EventWindow;
class PreviewFrame;

// "Pictures|*.bmp;*.jpg" as Qt's name filters: "Pictures (*.bmp *.jpg)", one per entry.
QStringList QtNameFilters(std::string_view filter);
// A "\r\n" (or a lone "\r") becomes a line feed.
QString DisplayText(std::string_view text);
// `picture` as a Qt image: opaque for 24 bits; for 32 bits premultiplied as
// the view blends it, each colour byte of a pixel whose alpha is below 255
// turned into colour * alpha >> 8.
QImage ToQImage(const picture::Picture& picture);

class QtToolkit final : public Toolkit {
 public:
  // Needs a QApplication.
  QtToolkit();
  ~QtToolkit() override;
  QtToolkit(const QtToolkit&) = delete;
  QtToolkit& operator=(const QtToolkit&) = delete;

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

  // For tests and the screenshot tool.
  EventQueue& queue() { return queue_; }
  QWidget* window() const;
  QToolBar* toolbar() const { return toolbar_; }
  QAction* button(int command) const;
  QWidget* control(int id) const;
  QSlider* slider(int id) const;

 private:
  // Centres the window on the primary screen by its outer size, cut to the screen.
  void CentreWindow();
  void Post(const WindowEvent& event) { queue_.Post(event); }
  void FitToolbar();

  EventQueue queue_;
  std::unique_ptr<QStyle> toolbar_style_;  // outlives the window that uses it
  std::unique_ptr<EventWindow> window_;
  int window_id_ = kMainWindow;
  QToolBar* toolbar_ = nullptr;
  std::map<int, QAction*> buttons_;
  std::map<int, QWidget*> controls_;
  std::deque<std::string> dropped_files_;
  int drop_serial_ = 0;
};

}  // namespace pagebits::editions
