// A scripted toolkit for the main-window logic: it records what the logic
// asks of it (controls, titles, messages, in order), answers the open-file
// dialog from a list, and hands out the events of a script.
#pragma once

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "editions/toolkit.h"

namespace pagebits::editions::testing {

struct FakeButton {
  int command = 0;
  StandardImage image = StandardImage::kOpenFile;
  std::string tooltip;
  bool enabled = true;
};

struct FakeSlider {
  ControlBox box;
  int minimum = 0;
  int maximum = 0;
  int position = 0;
  std::string tooltip;
  bool enabled = true;
};

struct FakeView {
  ControlBox box;
  const picture::Picture* picture = nullptr;
  int picture_calls = 0;  // every SetViewPicture, also with the same picture
};

struct FakeDialogCall {
  std::string title;
  std::string initial_file;
  std::string filter;
  int filter_index = -1;
};

struct FakeMessage {
  std::string title;
  std::string text;
  MessageIcon icon = MessageIcon::kInformation;
};

// A scripted step: the event, and the slider position the user has made before it.
struct ScriptStep {
  WindowEvent event;
  std::optional<int> slider_position;
};

// The overrides log their call before acting, except ToolbarHeight, SliderPosition and
// TakeDroppedFile, which stay out of the log, so tests that compare calls do not see them. Sliders
// and views are looked up with at(), which throws when the control was never created.
class FakeToolkit final : public Toolkit {
 public:
  explicit FakeToolkit(int toolbar_height = 28) : toolbar_height_(toolbar_height) {}

  void OpenWindow(int window, int client_width, int client_height, std::string_view window_title) override {
    Log("OpenWindow");
    window_open = true;
    window_id = window;
    client = {0, 0, client_width, client_height};
    // Set here without an entry in titles, which lists just the SetTitle calls.
    title = window_title;
  }
  void CloseWindow() override {
    Log("CloseWindow");
    window_open = false;
  }
  void SetTitle(std::string_view text) override {
    Log("SetTitle");
    title = text;
    titles.emplace_back(text);
  }
  void CreateToolbar() override {
    Log("CreateToolbar");
    toolbar = true;
  }
  void AddStandardButton(int command, StandardImage image) override {
    Log("AddStandardButton " + std::to_string(command));
    buttons.push_back({command, image, "", true});
    // The id goes into toolbar_items as well, because buttons alone would lose the place of the
    // separators.
    toolbar_items.push_back(command);
  }
  void AddSeparator() override {
    Log("AddSeparator");
    toolbar_items.push_back(kSeparator);
  }
  void SetButtonTooltip(int command, std::string_view text) override {
    Log("SetButtonTooltip " + std::to_string(command));
    // An unknown command is logged and otherwise ignored, unlike an unknown slider, which throws.
    if (FakeButton* b = Button(command)) b->tooltip = text;
  }
  void EnableButton(int command, bool enabled) override {
    Log("EnableButton " + std::to_string(command));
    if (FakeButton* b = Button(command)) b->enabled = enabled;
  }
  int ToolbarHeight() const override { return toolbar_height_; }
  void CreateSlider(int control, ControlBox box, int minimum, int maximum) override {
    Log("CreateSlider " + std::to_string(control));
    // The position is the minimum until SetSliderPosition is called; a second call with the same
    // id replaces the slider.
    sliders[control] = FakeSlider{box, minimum, maximum, minimum, "", true};
  }
  void SetSliderPosition(int control, int position) override {
    Log("SetSliderPosition");
    sliders.at(control).position = position;
  }
  int SliderPosition(int control) const override { return sliders.at(control).position; }
  void SetControlTooltip(int control, std::string_view text) override {
    Log("SetControlTooltip " + std::to_string(control));
    sliders.at(control).tooltip = text;
  }
  void EnableControl(int control, bool enabled) override {
    Log("EnableControl " + std::to_string(control));
    sliders.at(control).enabled = enabled;
  }
  void CreateImageView(int control, ControlBox box) override {
    Log("CreateImageView " + std::to_string(control));
    views[control] = FakeView{box, nullptr, 0};
  }
  void SetViewPicture(int control, const picture::Picture* picture) override {
    Log("SetViewPicture");
    FakeView& view = views.at(control);
    // Just the pointer is kept, so the picture must live as long as a test looks at it here; null
    // means that the view shows nothing.
    view.picture = picture;
    ++view.picture_calls;
  }
  WindowEvent WaitForEvent() override {
    Log("WaitForEvent");
    // An empty script answers with a close request, so a loop that runs too long ends instead of
    // going on for ever, and ran_dry tells the test that it happened.
    if (script.empty()) {
      ran_dry = true;
      return {EventKind::kCloseRequest, 0, kMainWindow, 0};
    }
    // Copied before pop_front, which destroys the element at the front.
    const ScriptStep step = script.front();
    script.pop_front();
    // The slider moves before its event is handed out, so a handler that asks SliderPosition gets
    // the new value: with 180 in the step it reads 180.
    if (step.slider_position) sliders.at(kThresholdSlider).position = *step.slider_position;
    return step.event;
  }
  std::string TakeDroppedFile() override {
    // One file per call, oldest first; an empty string means that none is left.
    if (dropped.empty()) return {};
    std::string file = dropped.front();
    dropped.pop_front();
    return file;
  }
  std::string OpenFileDialog(std::string_view dialog_title, std::string_view initial_file, std::string_view filter,
                             int filter_index) override {
    Log("OpenFileDialog");
    // Copied into strings, since the views may point at text that ends with the call.
    dialogs.push_back({std::string(dialog_title), std::string(initial_file), std::string(filter), filter_index});
    // No scripted answer counts as a cancelled dialog.
    if (dialog_answers.empty()) return {};
    std::string answer = dialog_answers.front();
    dialog_answers.pop_front();
    return answer;
  }
  void ShowMessageBox(std::string_view message_title, std::string_view text, MessageIcon icon) override {
    Log("ShowMessageBox");
    messages.push_back({std::string(message_title), std::string(text), icon});
  }

  // The pointer stays valid until another button is added, which may move the vector's elements.
  FakeButton* Button(int command) {
    for (FakeButton& b : buttons) {
      if (b.command == command) return &b;
    }
    return nullptr;
  }
  FakeSlider& slider() { return sliders.at(kThresholdSlider); }
  FakeView& view() { return views.at(kPreviewView); }

  // Differs from the command ids 1 and 2 that the main window uses, so it cannot be taken for a
  // button.
  static constexpr int kSeparator = -1;

  bool window_open = false;
  int window_id = -1;
  ControlBox client;
  std::string title;
  std::vector<std::string> titles;  // every SetTitle
  bool toolbar = false;
  std::vector<FakeButton> buttons;
  std::vector<int> toolbar_items;  // command ids and kSeparator, in order
  std::map<int, FakeSlider> sliders;
  std::map<int, FakeView> views;
  std::vector<FakeDialogCall> dialogs;
  std::deque<std::string> dialog_answers;
  std::vector<FakeMessage> messages;
  std::deque<std::string> dropped;
  std::deque<ScriptStep> script;
  bool ran_dry = false;
  // The logged calls in order; tests clear it after start-up to look at one action.
  std::vector<std::string> calls;

 private:
  void Log(std::string call) { calls.push_back(std::move(call)); }

  int toolbar_height_;
};

}  // namespace pagebits::editions::testing
