/*
 * Drives a real Qt window with synthetic mouse, key, drag and close input and checks the widgets'
 * state and the WindowEvents that come out of the toolkit's queue. The window fixture lets
 * MainWindow build the window through a QtToolkit and empties the queue, so a test sees just the
 * events it causes. Equal events that wait together merge, so many tests take the queue's content
 * after each input. Modal dialogs block their caller, so the code that answers one is registered
 * before the call that shows it. The last test checks the conversion helpers without a window.
 */
#include "editions/qt/qt_toolkit.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QScreen>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <vector>

#include "editions/edition_window.h"
#include "editions/main_window.h"
#include "tests/support/picture_fill.h"
#include "tests/support/qt_modal.h"
#include "tests/support/temp_dir.h"

// Under the sanitizers: leaks inside the system's font and D-Bus libraries
// that Qt loads are not ours (see lsan_system_libraries.supp).
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libdbus-1.so\n"; }

namespace pagebits::editions {
namespace {

using output::EditionProfile;
using pagebits::testing::Bgra;
using pagebits::testing::MakePicture;
using pagebits::testing::WhenModal;

// Creates the process's one QApplication on the first call and returns the same object afterwards.
// QApplication keeps references to argc and argv, so these are static and outlive the call; the
// application itself is never deleted.
QApplication& Application() {
  static int argc = 1;
  static char name[] = "qt_toolkit_test";
  static char* argv[] = {name, nullptr};
  // Must come before the constructor, which picks the platform plugin. A platform set by the
  // caller wins; otherwise no display is needed.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication* application = new QApplication(argc, argv);
  return *application;
}

// Empties the queue in the order events are taken; Take's empty result ends the loop. Unlike
// WaitForEvent it is not used to wait: what is not queued yet is not returned.
std::vector<WindowEvent> Drain(EventQueue& queue) {
  std::vector<WindowEvent> events;
  while (auto event = queue.Take()) events.push_back(*event);
  return events;
}

WindowEvent SliderEvent(int subtype) { return {EventKind::kControl, kThresholdSlider, kMainWindow, subtype}; }
WindowEvent CommandEvent(int command) { return {EventKind::kCommand, command, kMainWindow, 0}; }

// Delivers one mouse event synchronously, so its effects are in place when this returns. `button`
// is the one that caused the event and `buttons` those still held afterwards: a move passes
// NoButton with the left one held, a release the left one with none held.
void SendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
  QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

// Gives the thumb's rectangle in slider coordinates, as the current style draws it. The option is
// filled by hand because QSlider's own initStyleOption is protected. The position is read at each
// call, so a rectangle taken before the thumb moves is out of date.
QRect HandleRect(QSlider* slider) {
  QStyleOptionSlider option;
  option.initFrom(slider);
  option.orientation = slider->orientation();
  option.minimum = slider->minimum();
  option.maximum = slider->maximum();
  option.sliderPosition = slider->sliderPosition();
  option.sliderValue = slider->value();
  option.tickPosition = slider->tickPosition();
  option.tickInterval = slider->tickInterval();
  option.subControls = QStyle::SC_All;
  return slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
}

// The window as the main-window logic builds it, through the binding.
class QtWindowTest : public ::testing::TestWithParam<const EditionProfile*> {
 protected:
  // Runs before the first fixture object is built; Qt allows no widget to exist before the
  // QApplication.
  static void SetUpTestSuite() { Application(); }
  // Builds the window, lets Qt deliver what showing it has posted, and only then clears the queue.
  // Clearing earlier would leave start-up events to turn up in a test's expectations.
  void SetUp() override {
    logic_ = std::make_unique<MainWindow>(toolkit_, profile(), [] { return std::string("\\"); });
    logic_->Start();
    QCoreApplication::processEvents();
    toolkit_.queue().Clear();
  }
  void TearDown() override { logic_->Finish(); }

  const EditionProfile& profile() const { return *GetParam(); }
  QSlider* slider() const { return toolkit_.slider(kThresholdSlider); }
  QWidget* view() const { return toolkit_.control(kPreviewView); }
  // The toolbar makes a widget for each action; clicks must go to that widget, as a QAction takes
  // no mouse input.
  QWidget* ButtonWidget(int command) const { return toolkit_.toolbar()->widgetForAction(toolkit_.button(command)); }
  void Activate() {
    toolkit_.window()->activateWindow();
    // Keyboard shortcuts and focus work only in the active window. A failed ASSERT leaves this
    // helper alone, not the test that called it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(toolkit_.window()));
  }
  std::vector<WindowEvent> Events() { return Drain(toolkit_.queue()); }

  QtToolkit toolkit_;
  std::unique_ptr<MainWindow> logic_;
};

TEST_P(QtWindowTest, WindowHasTheExactFixedClientSizeAndIsCentred) {
  QWidget* window = toolkit_.window();
  // The client area is the edition's, widened by the view's border so that
  // every column of the preview shows.
  const QSize client(WindowOf(profile()).ClientWidth + 4, WindowOf(profile()).ClientHeight);
  // Equal minimum, maximum and current size is what makes the window fixed.
  EXPECT_EQ(window->size(), client);
  EXPECT_EQ(window->minimumSize(), client);
  EXPECT_EQ(window->maximumSize(), client);
  EXPECT_TRUE(window->isVisible());
  EXPECT_FALSE(window->isMinimized());
  EXPECT_FALSE(window->isMaximized());
  EXPECT_EQ(window->windowTitle(), "OK");

  const Qt::WindowFlags flags = window->windowFlags();
  EXPECT_TRUE(flags & Qt::WindowTitleHint);
  EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);

  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  const QRect outer = window->frameGeometry();
  // Centred by the outer frame, title bar included where there is one. The division drops the half
  // pixel: a frame 133 wide on a screen 800 wide starts at (800 - 133) / 2 = 333.
  EXPECT_EQ(outer.left(), screen.left() + (screen.width() - outer.width()) / 2);
  EXPECT_EQ(outer.top(), screen.top() + (screen.height() - outer.height()) / 2);
}

TEST_P(QtWindowTest, ToolbarIsFlatFixedAndFitsItsThirtyPixels) {
  QToolBar* toolbar = toolkit_.toolbar();
  const int height = toolkit_.ToolbarHeight();
  std::cout << "toolbar height under " << QGuiApplication::platformName().toStdString() << ": " << height << "\n";
  EXPECT_GT(height, 16);
  // The toolbar may use what the client height leaves after the display area and the 25 pixels of
  // the slider; a taller one would push the slider out of the window.
  EXPECT_LE(height, WindowOf(profile()).ClientHeight - profile().DisplayHeight - 25);
  EXPECT_EQ(height, toolbar->height());
  EXPECT_EQ(toolbar->geometry().topLeft(), QPoint(0, 0));
  // The toolbar keeps the edition's own width, without the 4 pixels the window is widened by.
  EXPECT_EQ(toolbar->width(), WindowOf(profile()).ClientWidth);
  EXPECT_FALSE(toolbar->isMovable());
  EXPECT_EQ(toolbar->iconSize(), QSize(16, 16));

  const QList<QAction*> actions = toolbar->actions();
  // The separator counts as an action, so two buttons make three entries. An ASSERT, since the
  // lines below index the list.
  ASSERT_EQ(actions.size(), 3);
  EXPECT_EQ(actions[0], toolkit_.button(kOpenCommand));
  EXPECT_TRUE(actions[1]->isSeparator());
  EXPECT_EQ(actions[2], toolkit_.button(kSaveCommand));
  EXPECT_EQ(actions[0]->toolTip(), "Открыть");
  EXPECT_EQ(actions[2]->toolTip(), "Сохранить");
  EXPECT_FALSE(actions[0]->icon().isNull());
  EXPECT_FALSE(actions[2]->icon().isNull());
  EXPECT_TRUE(actions[0]->isEnabled());
  // Saving starts out disabled; tests that need it enable it themselves.
  EXPECT_FALSE(actions[2]->isEnabled());
  for (const int command : {kOpenCommand, kSaveCommand}) {
    auto* button = qobject_cast<QToolButton*>(ButtonWidget(command));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisible());
    EXPECT_TRUE(button->autoRaise());
    EXPECT_LE(button->geometry().bottom(), height);
  }
  EXPECT_LT(ButtonWidget(kOpenCommand)->geometry().right(), ButtonWidget(kSaveCommand)->geometry().left());
}

TEST_P(QtWindowTest, SliderAndViewSitBelowTheMeasuredToolbar) {
  const int toolbar = toolkit_.ToolbarHeight();
  const int w = profile().DisplayWidth;
  const int h = profile().DisplayHeight;
  // The toolbar's height depends on the platform and style, so the positions are built on the
  // measured value. With a toolbar of 30 and a display height of 64 the slider starts at 94.
  EXPECT_EQ(slider()->geometry(), QRect(0, toolbar + h, w, 25));
  // QRect's bottom is the last row inside, y + height - 1, hence the comparison with ClientHeight
  // - 1. A slider at 94 and 25 high ends at row 118.
  EXPECT_LE(slider()->geometry().bottom(), WindowOf(profile()).ClientHeight - 1);
  EXPECT_EQ(slider()->orientation(), Qt::Horizontal);
  EXPECT_EQ(slider()->minimum(), 1);
  EXPECT_EQ(slider()->maximum(), 254);
  EXPECT_EQ(slider()->value(), 127);
  EXPECT_FALSE(slider()->isEnabled());
  EXPECT_EQ(slider()->toolTip(), "Контрастность");
  EXPECT_EQ(slider()->tickPosition(), QSlider::TicksBelow);
  EXPECT_EQ(slider()->tickInterval(), 253);  // a tick at each end only

  // Before it has a picture the view has exactly the display size; the border is added to the size
  // once a picture is set.
  EXPECT_EQ(view()->geometry(), QRect(0, toolbar, w, h));
  auto* frame = qobject_cast<QFrame*>(view());
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->frameWidth(), 2);
  EXPECT_EQ(frame->frameShadow(), QFrame::Sunken);
}

TEST_P(QtWindowTest, TitleAndEnableStatesFollowTheCalls) {
  toolkit_.SetTitle("Конт 254");
  EXPECT_EQ(toolkit_.window()->windowTitle(), "Конт 254");
  toolkit_.EnableButton(kSaveCommand, true);
  toolkit_.EnableControl(kThresholdSlider, true);
  EXPECT_TRUE(toolkit_.button(kSaveCommand)->isEnabled());
  EXPECT_TRUE(slider()->isEnabled());
  toolkit_.SetSliderPosition(kThresholdSlider, 3);
  EXPECT_EQ(toolkit_.SliderPosition(kThresholdSlider), 3);
  EXPECT_TRUE(toolkit_.queue().empty());  // setting the position raises no event
}

TEST_P(QtWindowTest, ButtonsAndTheirShortcutsRaiseCommandEventsOnlyWhenEnabled) {
  Activate();
  // Each is taken before the next: two equal events waiting would merge into one.
  QTest::mouseClick(ButtonWidget(kOpenCommand), Qt::LeftButton);
  EXPECT_EQ(Events(), std::vector<WindowEvent>{CommandEvent(kOpenCommand)});
  QTest::mouseClick(ButtonWidget(kSaveCommand), Qt::LeftButton);
  // The click reaches a disabled button and must leave no event behind; the shortcut below is held
  // to the same rule.
  EXPECT_TRUE(Events().empty());
  QTest::keyClick(toolkit_.window(), Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(Events(), std::vector<WindowEvent>{CommandEvent(kOpenCommand)});
  QTest::keyClick(toolkit_.window(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(Events().empty());

  toolkit_.EnableButton(kSaveCommand, true);
  QTest::mouseClick(ButtonWidget(kSaveCommand), Qt::LeftButton);
  EXPECT_EQ(Events(), std::vector<WindowEvent>{CommandEvent(kSaveCommand)});
  QTest::keyClick(toolkit_.window(), Qt::Key_S, Qt::ControlModifier);
  QTest::keyClick(toolkit_.window(), Qt::Key_O, Qt::ControlModifier);
  // The two commands differ, so both can wait together and come out in the order of the key
  // presses.
  EXPECT_EQ(Events(), (std::vector<WindowEvent>{CommandEvent(kSaveCommand), CommandEvent(kOpenCommand)}));
}

TEST_P(QtWindowTest, TabReachesOnlyTheEnabledSlider) {
  Activate();
  QTest::keyClick(toolkit_.window(), Qt::Key_Tab);
  // With the slider disabled, Tab must not land on it. The toolbar buttons are no Tab stops
  // either, as the wrap-around below shows.
  EXPECT_NE(QApplication::focusWidget(), slider());
  toolkit_.EnableControl(kThresholdSlider, true);
  QTest::keyClick(toolkit_.window(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), slider());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), slider());  // wraps around to the only one
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), slider());
  EXPECT_TRUE(Events().empty());
}

// A key click is a press and a release: the press moves the thumb and names the kind of step, the
// release ends the action. A line step is 1 and a page step 50, so from 127 the keys reach 128 or
// 126, and 177 or 77.
TEST_P(QtWindowTest, EachSliderKeyGivesItsStepThenTheEndOfTheAction) {
  toolkit_.EnableControl(kThresholdSlider, true);
  Activate();
  slider()->setFocus();
  struct Case {
    Qt::Key key;
    int position;
    int subtype;
  };
  const Case cases[] = {
      {Qt::Key_Right, 128, kSliderLineMore},  {Qt::Key_Left, 126, kSliderLineLess},
      {Qt::Key_Up, 128, kSliderLineMore},     {Qt::Key_Down, 126, kSliderLineLess},
      {Qt::Key_PageUp, 177, kSliderPageMore}, {Qt::Key_PageDown, 77, kSliderPageLess},
      {Qt::Key_Home, 1, kSliderToMinimum},    {Qt::Key_End, 254, kSliderToMaximum},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.key));
    // Each case starts again from 127; setting the position raises no event, so the queue stays
    // empty.
    toolkit_.SetSliderPosition(kThresholdSlider, 127);
    QTest::keyClick(slider(), c.key);
    EXPECT_EQ(toolkit_.SliderPosition(kThresholdSlider), c.position);
    EXPECT_EQ(Events(), (std::vector<WindowEvent>{SliderEvent(c.subtype), SliderEvent(kSliderEndAction)}));
  }
  // At the end of the range the key still notifies.
  QTest::keyClick(slider(), Qt::Key_End);
  // The position was already 254 from the last case, so the event follows the key, not a change of
  // value.
  EXPECT_EQ(Events(), (std::vector<WindowEvent>{SliderEvent(kSliderToMaximum), SliderEvent(kSliderEndAction)}));
}

TEST_P(QtWindowTest, IdenticalSliderNotificationsWaitingMergeIntoOne) {
  toolkit_.EnableControl(kThresholdSlider, true);
  Activate();
  slider()->setFocus();
  // Presses without releases, as when a key is held down. The queue is not read in between, so
  // three equal events become one.
  for (int i = 0; i < 3; ++i) QTest::keyPress(slider(), Qt::Key_Right);
  EXPECT_EQ(toolkit_.queue().size(), 1u);
  // Merging loses notifications, not movement: 127 + 3 steps is 130. A reader of the queue must
  // therefore ask for the position and not count events.
  EXPECT_EQ(toolkit_.SliderPosition(kThresholdSlider), 130);
  QTest::keyRelease(slider(), Qt::Key_Right);
  // The end of the action has another subtype, so it stays apart from the step that still waits.
  EXPECT_EQ(Events(), (std::vector<WindowEvent>{SliderEvent(kSliderLineMore), SliderEvent(kSliderEndAction)}));
  // Taken one by one, each step is its own event.
  for (int i = 0; i < 2; ++i) {
    QTest::keyPress(slider(), Qt::Key_Left);
    EXPECT_EQ(Events(), std::vector<WindowEvent>{SliderEvent(kSliderLineLess)});
  }
  QTest::keyRelease(slider(), Qt::Key_Left);
  EXPECT_EQ(Events(), std::vector<WindowEvent>{SliderEvent(kSliderEndAction)});
}

// Presses on the thumb, moves it with the button held and releases it, taking the queue after each
// stage. The same horizontal offsets work for both editions because they are relative to the
// thumb's centre.
TEST_P(QtWindowTest, DraggingTheThumbNotifiesEveryStepThenPositionAndEnd) {
  toolkit_.EnableControl(kThresholdSlider, true);
  const QPoint start = HandleRect(slider()).center();
  SendMouse(slider(), QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
  ASSERT_TRUE(slider()->isSliderDown());
  // Drops whatever the press itself raised, so the moves below are checked alone.
  Events();
  int last = toolkit_.SliderPosition(kThresholdSlider);
  for (int step = 1; step <= 3; ++step) {
    // Offsets are from the start, not from the last move. The slider's 253 steps span fewer pixels
    // than that, so 6 pixels more always mean a higher position.
    SendMouse(slider(), QEvent::MouseMove, start + QPoint(6 * step, 0), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(Events(), std::vector<WindowEvent>{SliderEvent(kSliderThumbTrack)});
    EXPECT_GT(toolkit_.SliderPosition(kThresholdSlider), last);
    last = toolkit_.SliderPosition(kThresholdSlider);
  }
  // Moves the loop has not yet taken merge into one event.
  SendMouse(slider(), QEvent::MouseMove, start + QPoint(-5, 0), Qt::NoButton, Qt::LeftButton);
  SendMouse(slider(), QEvent::MouseMove, start + QPoint(-10, 0), Qt::NoButton, Qt::LeftButton);
  EXPECT_EQ(Events(), std::vector<WindowEvent>{SliderEvent(kSliderThumbTrack)});
  SendMouse(slider(), QEvent::MouseButtonRelease, start + QPoint(-10, 0), Qt::LeftButton, Qt::NoButton);
  // The release reports the final position first and the end of the action second; the handler of
  // the loop relies on neither being merged, as their subtypes differ.
  EXPECT_EQ(Events(), (std::vector<WindowEvent>{SliderEvent(kSliderThumbPosition), SliderEvent(kSliderEndAction)}));
  // The thumb was let go 10 pixels left of where it started at 127.
  EXPECT_LT(toolkit_.SliderPosition(kThresholdSlider), 127);
}

TEST_P(QtWindowTest, ClickOnTheTrackPagesThenEnds) {
  toolkit_.EnableControl(kThresholdSlider, true);
  const QRect handle = HandleRect(slider());
  // A point on the track 8 pixels right of the thumb, held back to 3 pixels inside the slider's
  // right edge should the thumb sit near it.
  const QPoint beside(std::min(handle.right() + 8, slider()->width() - 3), handle.center().y());
  SendMouse(slider(), QEvent::MouseButtonPress, beside, Qt::LeftButton, Qt::LeftButton);
  // The page step comes with the press, 127 + 50 = 177, and the end of the action waits for the
  // release.
  EXPECT_EQ(Events(), std::vector<WindowEvent>{SliderEvent(kSliderPageMore)});
  EXPECT_EQ(toolkit_.SliderPosition(kThresholdSlider), 177);
  SendMouse(slider(), QEvent::MouseButtonRelease, beside, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(Events(), std::vector<WindowEvent>{SliderEvent(kSliderEndAction)});
}

// Sends a key and a full click to the slider in its initial, disabled state. The position is
// checked as well as the queue, since a silent move would also be wrong.
TEST_P(QtWindowTest, DisabledSliderRaisesNothing) {
  Activate();
  QTest::keyClick(slider(), Qt::Key_End);
  SendMouse(slider(), QEvent::MouseButtonPress, HandleRect(slider()).center(), Qt::LeftButton, Qt::LeftButton);
  SendMouse(slider(), QEvent::MouseButtonRelease, HandleRect(slider()).center(), Qt::LeftButton, Qt::NoButton);
  EXPECT_TRUE(Events().empty());
  EXPECT_EQ(toolkit_.SliderPosition(kThresholdSlider), 127);
}

TEST_P(QtWindowTest, ViewTakesThePictureSizePlusItsBorder) {
  const QPoint corner = view()->pos();
  auto picture = MakePicture(profile().DisplayWidth, profile().DisplayHeight, 24,
                             [](int x, int y) { return Bgra{x % 256, y % 256, 7, 255}; });
  toolkit_.SetViewPicture(kPreviewView, picture.get());
  // Twice the frame width of 2 is added in each direction.
  EXPECT_EQ(view()->size(), QSize(profile().DisplayWidth + 4, profile().DisplayHeight + 4));
  EXPECT_EQ(view()->pos(), corner);
  // Every column of the picture lies inside the window, its right border too.
  EXPECT_LT(view()->geometry().right(), toolkit_.window()->width());
  auto small = MakePicture(10, 6, 24, [](int, int) { return Bgra{0, 0, 0, 255}; });
  toolkit_.SetViewPicture(kPreviewView, small.get());
  // The view shrinks to a smaller picture too: 10 + 4 by 6 + 4. Taking the picture away afterwards
  // keeps this size.
  EXPECT_EQ(view()->size(), QSize(14, 10));
  toolkit_.SetViewPicture(kPreviewView, nullptr);
  EXPECT_EQ(view()->size(), QSize(14, 10));
  EXPECT_EQ(view()->pos(), corner);
}

TEST_P(QtWindowTest, ViewPaintsOpaquePicturesLiveAndBlendsCapturedAlpha) {
  auto opaque = MakePicture(4, 2, 24, [](int x, int) { return Bgra{x * 60, 10, 200, 255}; });
  toolkit_.SetViewPicture(kPreviewView, opaque.get());
  QImage shot = view()->grab().toImage();
  // The frame takes 2 pixels on each side, so picture pixel (3, 1) is at (5, 3) in the grab. Its
  // blue is 3 * 60 = 180.
  EXPECT_EQ(shot.pixel(2 + 3, 2 + 1), qRgb(200, 10, 180));
  // Three bytes per pixel with blue first, so byte 9 is the blue of column 3.
  opaque->Row(1)[3 * 3] = 0;  // the view paints from the picture at every repaint
  shot = view()->grab().toImage();
  EXPECT_EQ(shot.pixel(2 + 3, 2 + 1), qRgb(200, 10, 0));

  const int alphas[] = {0, 128, 255};
  auto blended = MakePicture(3, 1, 32, [&](int x, int) { return Bgra{50, 100, 200, alphas[x]}; });
  toolkit_.SetViewPicture(kPreviewView, blended.get());
  blended->Row(0)[0] = 255;  // captured when handed over: later changes do not show
  shot = view()->grab().toImage();
  // What shows through is the window's button colour, which depends on the style and so is read
  // from the palette.
  const QColor background = toolkit_.window()->palette().color(QPalette::Button);
  for (int x = 0; x < 3; ++x) {
    SCOPED_TRACE(alphas[x]);
    const int a = alphas[x];
    // The colour is premultiplied with a shift by 8, then the background's share is added, rounded
    // to nearest. With alpha 128, colour 200 over 240 gives 25600 >> 8 = 100 plus (240 * 127 +
    // 127) / 255 = 120, so 220. Alpha 0 gives the background and 255 the colour itself.
    const auto expect = [&](int colour, int under) {
      const int premultiplied = a < 255 ? (colour * a) >> 8 : colour;
      return premultiplied + (under * (255 - a) + 127) / 255;
    };
    const QColor got = shot.pixelColor(2 + x, 2);
    EXPECT_NEAR(got.red(), expect(200, background.red()), 1);
    EXPECT_NEAR(got.green(), expect(100, background.green()), 1);
    EXPECT_NEAR(got.blue(), expect(50, background.blue()), 1);
  }
  // The pictures are locals that die before TearDown closes the window, so the view is left
  // without one while they still exist.
  toolkit_.SetViewPicture(kPreviewView, nullptr);
}

TEST_P(QtWindowTest, ClicksOnTheViewAreControlEventsOfControlOne) {
  // The press alone raises the event; no release is sent. The left and right clicks differ in
  // subtype, so both can wait in the queue.
  SendMouse(view(), QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
  SendMouse(view(), QEvent::MouseButtonPress, QPoint(5, 5), Qt::RightButton, Qt::RightButton);
  const std::vector<WindowEvent> expected = {{EventKind::kControl, kPreviewView, kMainWindow, kViewClick},
                                             {EventKind::kControl, kPreviewView, kMainWindow, kViewRightClick}};
  EXPECT_EQ(Events(), expected);
}

TEST_P(QtWindowTest, CloseIsARequestToTheLoop) {
  // close() reports false because the window refuses to close by itself. It stays visible and
  // queues a request, leaving the decision to the loop.
  EXPECT_FALSE(toolkit_.window()->close());
  EXPECT_TRUE(toolkit_.window()->isVisible());
  EXPECT_EQ(Events(), (std::vector<WindowEvent>{{EventKind::kCloseRequest, 0, kMainWindow, 0}}));
}

TEST_P(QtWindowTest, DroppedLocalFileBecomesAFileDropEvent) {
  QMimeData data;
  // The web address comes first, so the result shows that the first local file is taken and not
  // simply the first entry.
  data.setUrls({QUrl("https://example.org/a.png"), QUrl::fromLocalFile("/tmp/Картинка.bmp")});
  QDragEnterEvent enter(QPoint(20, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(toolkit_.window(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(20, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(toolkit_.window(), &drop);
  // The event does not carry the path; that is fetched separately with TakeDroppedFile, which
  // hands it out once and then gives an empty string.
  EXPECT_EQ(Events(), (std::vector<WindowEvent>{{EventKind::kFileDrop, 1, kMainWindow, 0}}));
  EXPECT_EQ(toolkit_.TakeDroppedFile(), "/tmp/Картинка.bmp");
  EXPECT_EQ(toolkit_.TakeDroppedFile(), "");

  QMimeData remote;
  remote.setUrls({QUrl("https://example.org/a.png")});
  QDragEnterEvent refused(QPoint(20, 50), Qt::CopyAction, &remote, Qt::LeftButton, Qt::NoModifier);
  // Cleared beforehand, so that an accepted event could only come from the window's handler.
  refused.setAccepted(false);
  QApplication::sendEvent(toolkit_.window(), &refused);
  EXPECT_FALSE(refused.isAccepted());
}

TEST_P(QtWindowTest, WaitForEventPumpsQtUntilAnEventArrives) {
  // The timer fires only while Qt's events are processed, so WaitForEvent has to run Qt's loop
  // itself for the click ever to happen.
  QTimer::singleShot(20, [this] { QTest::mouseClick(ButtonWidget(kOpenCommand), Qt::LeftButton); });
  EXPECT_EQ(toolkit_.WaitForEvent(), CommandEvent(kOpenCommand));
  toolkit_.queue().Post(CommandEvent(7));
  toolkit_.queue().Post(CommandEvent(8));
  // Events already waiting are returned one per call, oldest first.
  EXPECT_EQ(toolkit_.WaitForEvent(), CommandEvent(7));
  EXPECT_EQ(toolkit_.WaitForEvent(), CommandEvent(8));
}

TEST_P(QtWindowTest, MessageBoxHasNoTitleTheIconAndLineBreaks) {
  for (const MessageIcon icon : {MessageIcon::kInformation, MessageIcon::kWarning}) {
    bool seen = false;
    // Registered first, since ShowMessageBox returns only when the box is closed; the click on OK
    // at the end of this callback closes it.
    WhenModal([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      ASSERT_NE(box, nullptr);
      seen = true;
      EXPECT_EQ(box->windowTitle(), "");
      // The text goes in with "\r\n" and is shown with "\n" alone.
      EXPECT_EQ(box->text(), "Сохранено на столе\ngraphics.c");
      EXPECT_EQ(box->icon(), icon == MessageIcon::kWarning ? QMessageBox::Warning : QMessageBox::Information);
      EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
      EXPECT_TRUE(box->isModal());
      box->button(QMessageBox::Ok)->click();
    });
    toolkit_.ShowMessageBox("", "Сохранено на столе\r\ngraphics.c", icon);
    // Without this flag the checks above would pass unnoticed if no modal box ever came up.
    EXPECT_TRUE(seen);
  }
}

// Adds a temporary folder and a way to answer the Open dialog to the window fixture, so each test
// still runs with a complete main window behind the dialog.
class QtFileDialogTest : public QtWindowTest {
 protected:
  // Shows the Open dialog, lets `answer` work it, and gives what it returned.
  std::string RunDialog(std::function<void(QFileDialog*)> answer) {
    // `answer` runs while OpenFileDialog is blocked in the dialog. If it leaves the dialog open,
    // the reject below cancels it; otherwise the call would never return. A cancelled dialog gives
    // an empty string.
    WhenModal([answer = std::move(answer)](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      ASSERT_NE(dialog, nullptr);
      answer(dialog);
      if (dialog->isVisible()) dialog->reject();
    });
    return toolkit_.OpenFileDialog(kOpenDialogTitle, "", kOpenDialogFilter, 0);
  }
  pagebits::testing::TempDir dir_;
};

TEST_P(QtFileDialogTest, DialogIsSetUpAsAsked) {
  const std::string answer = RunDialog([](QFileDialog* dialog) {
    EXPECT_EQ(dialog->windowTitle(), "Файлы с картинками;");
    EXPECT_EQ(dialog->nameFilters(), QStringList{"Картинки (*.bmp *.jpg *.jpeg *.png *.tga *.tiff)"});
    EXPECT_EQ(dialog->selectedNameFilter(), "Картинки (*.bmp *.jpg *.jpeg *.png *.tga *.tiff)");
    // AnyFile lets a name through that does not exist yet, which ExistingFile would refuse.
    EXPECT_EQ(dialog->fileMode(), QFileDialog::AnyFile);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
    // Without this flag the name patterns match in either case, so "*.jpg" also finds PHOTO.JPG.
    EXPECT_FALSE(dialog->filter() & QDir::CaseSensitive);
    EXPECT_TRUE(dialog->isModal());
  });
  EXPECT_EQ(answer, "");  // cancelled
}

TEST_P(QtFileDialogTest, ListsPicturesWhateverTheCaseOfTheirNames) {
  for (const char* name : {"PHOTO.JPG", "small.png", "Scan.TIFF", "old.tif", "notes.txt"}) {
    std::ofstream(dir_.path() / name) << "x";
  }
  const QString folder = QString::fromStdString(dir_.path().string());
  RunDialog([&](QFileDialog* dialog) {
    dialog->setDirectory(folder);
    auto* model = dialog->findChild<QFileSystemModel*>();
    ASSERT_NE(model, nullptr);
    // Lists what the user could pick. The model may keep names that fail the filter as disabled
    // rows, so only enabled ones count. Sorting makes the result independent of the view's order;
    // capitals sort before small letters, which puts "Scan.TIFF" ahead of "small.png".
    const auto rows = [&] {
      QStringList names;
      const QModelIndex root = model->index(folder);
      for (int r = 0; r < model->rowCount(root); ++r) {
        const QModelIndex row = model->index(r, 0, root);
        if (model->flags(row) & Qt::ItemIsEnabled) names << row.data().toString();
      }
      names.sort();
      return names;
    };
    // Only the pictures, .JPG and .TIFF included; the filter has no "*.tif".
    const QStringList expected = {"PHOTO.JPG", "Scan.TIFF", "small.png"};
    // QFileSystemModel reads a folder in the background, so the rows arrive after setDirectory
    // returns. This keeps Qt running until they match or 5 seconds pass, and prints the last list
    // on failure.
    EXPECT_TRUE(QTest::qWaitFor([&] { return rows() == expected; }, 5000)) << rows().join(", ").toStdString();
  });
}

TEST_P(QtFileDialogTest, TypedNamesNeedAnExistingFolderButNoFile) {
  const std::string existing = (dir_.path() / "there.bmp").string();
  std::ofstream(existing) << "x";
  const std::string not_yet = (dir_.path() / "typed.tif").string();
  const std::string nowhere = (dir_.path() / "no folder" / "x.bmp").string();
  struct Case {
    std::string typed;
    std::string returned;
  };
  // A file that exists and a new name in an existing folder both come back as typed; a name in a
  // missing folder gives nothing.
  const Case cases[] = {{existing, existing}, {not_yet, not_yet}, {nowhere, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    bool stayed_open = false;
    const std::string answer = RunDialog([&](QFileDialog* dialog) {
      dialog->selectFile(QString::fromStdString(c.typed));
      // QFileDialog::accept is protected, so it is called by name through the meta-object. The
      // direct connection runs it at once, which lets the next line see whether the dialog closed.
      QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
      stayed_open = dialog->isVisible();
    });
    EXPECT_EQ(answer, c.returned);
    // A refused name leaves the dialog open, and RunDialog then cancels it; so an empty answer and
    // a dialog that stayed open go together.
    EXPECT_EQ(stayed_open, c.returned.empty());
  }
}

// Runs the whole main window from start to exit on a toolkit of its own, after the fixture's
// window has been finished.
TEST_P(QtWindowTest, WholeRunEndsWithExitCodeZeroOnClose) {
  logic_->Finish();
  logic_.reset();
  QtToolkit toolkit;
  // Set up before RunMainWindow, which blocks; the timer fires once its loop processes Qt's
  // events. close() then only queues the request that ends the loop.
  QTimer::singleShot(0, [&] {
    EXPECT_EQ(toolkit.window()->windowTitle(), "OK");
    toolkit.window()->close();
  });
  EXPECT_EQ(RunMainWindow(toolkit, profile(), [] { return std::string("\\"); }), 0);
  // The run has also taken its window down, not just left the loop.
  EXPECT_EQ(toolkit.window(), nullptr);
  // TearDown's Finish now has an empty toolkit_ to close.
  logic_ = std::make_unique<MainWindow>(toolkit_, profile(), [] { return std::string("\\"); });
}

TEST(QtHelpersTest, FiltersTextsAndPremultipliedImages) {
  Application();
  EXPECT_EQ(QtNameFilters("Картинки|*.bmp;*.jpg;*.jpeg;*.png;*.tga;*.tiff"),
            QStringList{"Картинки (*.bmp *.jpg *.jpeg *.png *.tga *.tiff)"});
  // Labels and patterns alternate between the bars, and semicolons inside a pattern list become
  // spaces.
  EXPECT_EQ(QtNameFilters("A|*.a|B|*.b;*.c"), (QStringList{"A (*.a)", "B (*.b *.c)"}));
  EXPECT_EQ(QtNameFilters(""), QStringList{});
  EXPECT_EQ(DisplayText("Не удалось сохранить\r\n/home/u/graphics.c"), "Не удалось сохранить\n/home/u/graphics.c");

  // Both ends of the alpha range and their neighbours, plus the middle.
  const int alphas[] = {0, 1, 127, 128, 254, 255};
  auto picture = MakePicture(6, 2, 32, [&](int x, int y) { return Bgra{y == 0 ? 200 : 255, 10, 99, alphas[x]}; });
  const QImage image = ToQImage(*picture);
  EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
  for (int x = 0; x < 6; ++x) {
    const int a = alphas[x];
    // Full alpha must skip the shift, which would darken the colour: (200 * 255) >> 8 is 199, not
    // 200. With alpha 254 the result is 198, and with alpha 1 it is 0.
    const auto scaled = [a](int c) { return a < 255 ? (c * a) >> 8 : c; };
    // Bgra lists blue first and qRgba red first, so 99 moves to the front.
    EXPECT_EQ(image.pixel(x, 0), qRgba(scaled(99), scaled(10), scaled(200), a)) << a;
    EXPECT_EQ(image.pixel(x, 1), qRgba(scaled(99), scaled(10), scaled(255), a)) << a;
  }
  auto opaque = MakePicture(3, 2, 24, [](int x, int y) { return Bgra{x, y, 250, 255}; });
  const QImage plain = ToQImage(*opaque);
  EXPECT_EQ(plain.format(), QImage::Format_RGB32);
  EXPECT_EQ(plain.pixel(2, 1), qRgb(250, 1, 2));  // top-left origin over bottom-up rows
}

// Names each instance after its display size, 128 by 64 giving "Display128x64". The name holds
// letters and digits only, as gtest accepts nothing else but underscores.
const auto kEditionName = [](const ::testing::TestParamInfo<const EditionProfile*>& param) {
  return "Display" + std::to_string(param.param->DisplayWidth) + "x" + std::to_string(param.param->DisplayHeight);
};
INSTANTIATE_TEST_SUITE_P(Editions, QtWindowTest, ::testing::Values(&output::kProfile128x64, &output::kProfile84x48),
                         kEditionName);
// Parameters belong to a suite and are not inherited, so the derived fixture needs its own line.
// The window tests are not repeated under it.
INSTANTIATE_TEST_SUITE_P(Editions, QtFileDialogTest, ::testing::Values(&output::kProfile128x64), kEditionName);

}  // namespace
}  // namespace pagebits::editions
