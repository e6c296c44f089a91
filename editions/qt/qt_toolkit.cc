/*
 * Turns toolkit calls into Qt widgets and Qt input into a queue of plain events. Widget callbacks
 * post events carrying ids, and WaitForEvent pumps Qt until the queue holds one, so the caller
 * handles input outside Qt's handlers. OpenWindow has to come first, because the toolbar, the
 * slider and the view become children of its window and are not created without it. The window
 * owns these widgets; the maps from ids to widgets only borrow them, and CloseWindow clears both.
 */
#include "editions/qt/qt_toolkit.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QLayout>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QScreen>
#include <QSlider>
#include <QStyle>
#include <QToolBar>
#include <QUrl>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <utility>

namespace pagebits::editions {

namespace {

QString FromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The first local file among dropped URLs, or empty text.
QString FirstLocalFile(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls()) return {};
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile()) return url.toLocalFile();
  }
  return {};
}

bool IsSliderKey(int key) {
  switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
      return true;
    default:
      return false;
  }
}

int SliderNotificationOf(int action) {
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
      return kSliderLineMore;
    case QAbstractSlider::SliderSingleStepSub:
      return kSliderLineLess;
    case QAbstractSlider::SliderPageStepAdd:
      return kSliderPageMore;
    case QAbstractSlider::SliderPageStepSub:
      return kSliderPageLess;
    case QAbstractSlider::SliderToMinimum:
      return kSliderToMinimum;
    case QAbstractSlider::SliderToMaximum:
      return kSliderToMaximum;
    default:
      return kSliderThumbTrack;
  }
}

// The standard image of the platform's theme, with Qt's own as fallback.
QIcon StandardIcon(const QStyle* style, StandardImage image) {
  if (image == StandardImage::kOpenFile) {
    return QIcon::fromTheme("document-open", style->standardIcon(QStyle::SP_DialogOpenButton));
  }
  return QIcon::fromTheme("document-save", style->standardIcon(QStyle::SP_DialogSaveButton));
}

// A slider that reports, besides each action, the end of an action (the key
// or mouse button released) and the final position of a dragged thumb.
class NotifyingSlider final : public QSlider {
 public:
  NotifyingSlider(QWidget* parent, std::function<void(int)> notify)
      : QSlider(Qt::Horizontal, parent), notify_(std::move(notify)) {}

 protected:
  void keyReleaseEvent(QKeyEvent* event) override {
    QSlider::keyReleaseEvent(event);
    // A held key can produce auto-repeated releases as well; only the real one ends the action, so
    // many line steps are followed by one end.
    if (!event->isAutoRepeat() && IsSliderKey(event->key())) notify_(kSliderEndAction);
  }
  void mousePressEvent(QMouseEvent* event) override {
    QSlider::mousePressEvent(event);
    // Remembers the button that began the action. A press the slider ignored begins none, and a
    // second button pressed meanwhile does not replace the first.
    if (event->isAccepted() && pressed_button_ == Qt::NoButton) pressed_button_ = event->button();
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    // Read before the base class runs, because its release handler lets go of the thumb and
    // isSliderDown() would then be false.
    const bool dragging = isSliderDown();
    QSlider::mouseReleaseEvent(event);
    if (event->button() != pressed_button_) return;
    pressed_button_ = Qt::NoButton;
    // The final thumb position goes out before the end of the action; a release without a drag
    // reports the end alone.
    if (dragging) notify_(kSliderThumbPosition);
    notify_(kSliderEndAction);
  }

 private:
  std::function<void(int)> notify_;
  Qt::MouseButton pressed_button_ = Qt::NoButton;
};

// The toolbar's own metrics: one pixel less margin around the buttons than
// the desktop's style gives, so that a bar of 16-pixel images fits the 30
// pixels the window leaves for it.
class CompactToolbarStyle final : public QProxyStyle {
 public:
  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
    const int value = QProxyStyle::pixelMetric(metric, option, widget);
    if (metric == PM_ToolBarItemMargin) return std::max(0, value - 1);
    return value;
  }
};

}  // namespace

// The top-level window: closing it is only a request to the event loop, and
// a file dropped onto it is handed on.
class EventWindow final : public QWidget {
 public:
  EventWindow(std::function<void()> on_close, std::function<void(const QString&)> on_drop)
      : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                             Qt::WindowCloseButtonHint),
        on_close_(std::move(on_close)),
        on_drop_(std::move(on_drop)) {
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    setAcceptDrops(true);
  }

 protected:
  void closeEvent(QCloseEvent* event) override {
    // Ignoring the event keeps Qt from hiding the window; it stays up until CloseWindow destroys
    // it, which leaves the decision to whoever reads the close request.
    event->ignore();
    on_close_();
  }
  void dragEnterEvent(QDragEnterEvent* event) override {
    if (!FirstLocalFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
  }
  void dragMoveEvent(QDragMoveEvent* event) override {
    if (!FirstLocalFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
  }
  void dropEvent(QDropEvent* event) override {
    const QString file = FirstLocalFile(event->mimeData());
    if (file.isEmpty()) return;
    event->acceptProposedAction();
    on_drop_(file);
  }

 private:
  std::function<void()> on_close_;
  std::function<void(const QString&)> on_drop_;
};

// The image view: a sunken 2-pixel panel. A picture without alpha is painted
// from the caller's picture at every repaint; one with alpha is captured,
// premultiplied, when it is handed over and blended over the background.
class PreviewFrame final : public QFrame {
 public:
  PreviewFrame(QWidget* parent, std::function<void(int)> notify) : QFrame(parent), notify_(std::move(notify)) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
  }

  // Borrows the picture: one without alpha must stay alive until another picture or null is set,
  // since paintEvent reads its pixels later. Null leaves the size as it is and paints just the
  // frame.
  void SetPicture(const picture::Picture* picture) {
    picture_ = picture;
    captured_ = QImage();
    if (picture != nullptr) {
      if (picture::HasAlpha(picture)) captured_ = ToQImage(*picture);
      // The border lies inside the widget, so a 128 by 64 picture with a 2-pixel frame makes the
      // widget 132 by 68.
      const int border = 2 * frameWidth();
      resize(picture->width() + border, picture->height() + border);
    }
    update();
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QFrame::paintEvent(event);
    if (picture_ == nullptr) return;
    QPainter painter(this);
    const QPoint origin = contentsRect().topLeft();
    if (!captured_.isNull()) {
      painter.drawImage(origin, captured_);
    } else {
      painter.drawImage(origin, ToQImage(*picture_));
    }
  }
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) notify_(kViewClick);
    if (event->button() == Qt::RightButton) notify_(kViewRightClick);
  }
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    // Qt sends the second press of a double click here instead of to mousePressEvent, so a left
    // double click reports kViewClick first and then kViewDoubleClick.
    if (event->button() == Qt::LeftButton) notify_(kViewDoubleClick);
  }

 private:
  std::function<void(int)> notify_;
  const picture::Picture* picture_ = nullptr;
  QImage captured_;
};

namespace {

// The open-file dialog refuses a typed name whose folder does not exist; the
// file itself need not exist.
class PictureFileDialog final : public QFileDialog {
 public:
  using QFileDialog::QFileDialog;

 protected:
  void accept() override {
    const QStringList files = selectedFiles();
    if (!files.isEmpty()) {
      const QFileInfo chosen(files.first());
      // For /none/a.png the parent /none is no directory, so the dialog beeps and stays open. A
      // chosen directory goes on to the base class.
      if (!chosen.isDir() && !QFileInfo(chosen.absolutePath()).isDir()) {
        QApplication::beep();
        return;
      }
    }
    QFileDialog::accept();
  }
};

}  // namespace

QStringList QtNameFilters(std::string_view filter) {
  const QStringList parts = FromUtf8(filter).split(u'|');
  QStringList filters;
  // Parts are taken in pairs of label and patterns; a label left without patterns is dropped.
  // "A|*.a;*.b|B" splits into three parts and gives the single filter "A (*.a *.b)".
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QStringList patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts);
    filters << parts[i] + QStringLiteral(" (") + patterns.join(u' ') + QChar(u')');
  }
  return filters;
}

QString DisplayText(std::string_view text) {
  QString display = FromUtf8(text);
  // The pair goes first: replacing the lone "\r" before it would turn each "\r\n" into two line
  // feeds.
  display.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  display.replace(u'\r', u'\n');
  return display;
}

// Rows are addressed one by one through Row and scanLine, so row padding on either side does not
// matter. Source bytes are read as blue, green, red and, at 32 bits, alpha.
QImage ToQImage(const picture::Picture& picture) {
  const bool alpha = picture.bits_per_pixel() == 32;
  QImage image(picture.width(), picture.height(), alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
  const int step = picture.bytes_per_pixel();
  for (int y = 0; y < picture.height(); ++y) {
    const std::uint8_t* row = picture.Row(y);
    auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < picture.width(); ++x) {
      const std::uint8_t* p = row + static_cast<std::size_t>(x) * step;
      int blue = p[0];
      int green = p[1];
      int red = p[2];
      const int a = alpha ? p[3] : 255;
      // Alpha 128 turns colour 200 into 200 * 128 >> 8 = 100. Full alpha is left out because 255 *
      // 255 >> 8 is 254, which would slightly darken opaque pixels.
      if (a < 255) {
        blue = (blue * a) >> 8;
        green = (green * a) >> 8;
        red = (red * a) >> 8;
      }
      out[x] = qRgba(red, green, blue, a);
    }
  }
  return image;
}

QtToolkit::QtToolkit() = default;

QtToolkit::~QtToolkit() { CloseWindow(); }

QWidget* QtToolkit::window() const { return window_.get(); }

QAction* QtToolkit::button(int command) const {
  const auto found = buttons_.find(command);
  return found == buttons_.end() ? nullptr : found->second;
}

QWidget* QtToolkit::control(int id) const {
  const auto found = controls_.find(id);
  return found == controls_.end() ? nullptr : found->second;
}

QSlider* QtToolkit::slider(int id) const { return qobject_cast<QSlider*>(control(id)); }

void QtToolkit::OpenWindow(int window, int client_width, int client_height, std::string_view title) {
  window_id_ = window;
  window_ = std::make_unique<EventWindow>(
      [this] { Post({EventKind::kCloseRequest, 0, window_id_, 0}); },
      [this](const QString& file) {
        // The path is stored before its event is posted, so a handler that sees kFileDrop finds it
        // waiting. The serial counts drops from 1 and is not an index into the stored paths.
        dropped_files_.push_back(QFile::encodeName(QDir::toNativeSeparators(file)).toStdString());
        Post({EventKind::kFileDrop, ++drop_serial_, window_id_, 0});
      });
  window_->setFixedSize(client_width, client_height);
  window_->setWindowTitle(FromUtf8(title));

  // The frame is known only once the window is shown, so it is placed twice.
  CentreWindow();
  window_->showNormal();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  CentreWindow();
}

void QtToolkit::CentreWindow() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr || !window_) return;
  const QRect area = screen->geometry();
  const QMargins frame = window_->windowHandle() ? window_->windowHandle()->frameMargins() : QMargins();
  // Cutting to the screen keeps the offset from going negative, so an oversized window starts at
  // the screen's edge. On a screen 1920 wide an outer width of 402 gives an offset of (1920 - 402)
  // / 2 = 759.
  const int outer_width = std::min(window_->width() + frame.left() + frame.right(), area.width());
  const int outer_height = std::min(window_->height() + frame.top() + frame.bottom(), area.height());
  window_->move(area.x() + (area.width() - outer_width) / 2, area.y() + (area.height() - outer_height) / 2);
}

// The borrowed pointers go first, then the window, which deletes its child widgets, and only then
// the style the toolbar was using. Clearing the queue and the paths discards input meant for the
// closed window. A repeated call finds nothing left to do.
void QtToolkit::CloseWindow() {
  buttons_.clear();
  controls_.clear();
  toolbar_ = nullptr;
  window_.reset();
  toolbar_style_.reset();
  queue_.Clear();
  dropped_files_.clear();
}

void QtToolkit::SetTitle(std::string_view title) {
  if (window_) window_->setWindowTitle(FromUtf8(title));
}

void QtToolkit::CreateToolbar() {
  if (!window_) return;
  toolbar_ = new QToolBar(window_.get());
  // setStyle takes no ownership, so the toolkit holds the style and must keep it as long as the
  // toolbar lives.
  toolbar_style_ = std::make_unique<CompactToolbarStyle>();
  toolbar_->setStyle(toolbar_style_.get());
  toolbar_->setMovable(false);
  toolbar_->setFloatable(false);
  toolbar_->setIconSize(QSize(16, 16));
  toolbar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
  FitToolbar();
  toolbar_->show();
}

// The toolbar sits in a plain QWidget without a layout, so its geometry is set by hand, again
// after each addition because the size hint changes. ToolbarHeight reports the result. Needs both
// window and toolbar.
void QtToolkit::FitToolbar() {
  toolbar_->setGeometry(0, 0, window_->width(), toolbar_->sizeHint().height());
  // Places the buttons now rather than at the next turn of the event loop.
  toolbar_->layout()->activate();
}

void QtToolkit::AddStandardButton(int command, StandardImage image) {
  if (toolbar_ == nullptr) return;
  QAction* action = toolbar_->addAction(StandardIcon(toolbar_->style(), image), QString());
  // The keyboard does what the buttons do; a disabled action takes no shortcut.
  action->setShortcut(image == StandardImage::kOpenFile ? QKeySequence::Open : QKeySequence::Save);
  QObject::connect(action, &QAction::triggered, [this, command] { Post({EventKind::kCommand, command, window_id_, 0}); });
  buttons_[command] = action;
  FitToolbar();
}

void QtToolkit::AddSeparator() {
  if (toolbar_ == nullptr) return;
  toolbar_->addSeparator();
  FitToolbar();
}

void QtToolkit::SetButtonTooltip(int command, std::string_view text) {
  if (QAction* action = button(command)) action->setToolTip(FromUtf8(text));
}

void QtToolkit::EnableButton(int command, bool enabled) {
  if (QAction* action = button(command)) action->setEnabled(enabled);
}

int QtToolkit::ToolbarHeight() const { return toolbar_ == nullptr ? 0 : toolbar_->height(); }

void QtToolkit::CreateSlider(int control, ControlBox box, int minimum, int maximum) {
  if (!window_) return;
  auto* slider = new NotifyingSlider(window_.get(), [this, control](int subtype) {
    Post({EventKind::kControl, control, window_id_, subtype});
  });
  slider->setGeometry(box.x, box.y, box.width, box.height);
  slider->setRange(minimum, maximum);
  slider->setSingleStep(1);
  // A fifth of the range per page, but at least 1: 0 to 100 gives 20, while 0 to 3 would give 0.
  slider->setPageStep(std::max(1, (maximum - minimum) / 5));
  // Tick marks at the two ends of the track only.
  slider->setTickPosition(QSlider::TicksBelow);
  // A range of 0 to 100 gives the interval 100, hence marks at 0 and 100. The minimum of 1 matters
  // for an empty range, since an interval of 0 lets Qt choose one itself.
  slider->setTickInterval(std::max(1, maximum - minimum));
  slider->setFocusPolicy(Qt::StrongFocus);
  // Qt emits actionTriggered before the new value is set. Posting instead of handling it here
  // means SliderPosition already gives the moved position when WaitForEvent hands the event out.
  QObject::connect(slider, &QAbstractSlider::actionTriggered, [this, control](int action) {
    Post({EventKind::kControl, control, window_id_, SliderNotificationOf(action)});
  });
  controls_[control] = slider;
  slider->show();
}

void QtToolkit::SetSliderPosition(int control, int position) {
  // setValue clamps to the slider's range and triggers no action, so moving the slider from code
  // posts no event.
  if (QSlider* s = slider(control)) s->setValue(position);
}

int QtToolkit::SliderPosition(int control) const {
  const QSlider* s = slider(control);
  return s == nullptr ? 0 : s->value();
}

void QtToolkit::SetControlTooltip(int control, std::string_view text) {
  if (QWidget* widget = this->control(control)) widget->setToolTip(FromUtf8(text));
}

void QtToolkit::EnableControl(int control, bool enabled) {
  if (QWidget* widget = this->control(control)) widget->setEnabled(enabled);
}

void QtToolkit::CreateImageView(int control, ControlBox box) {
  if (!window_) return;
  auto* view = new PreviewFrame(window_.get(), [this, control](int subtype) {
    Post({EventKind::kControl, control, window_id_, subtype});
  });
  view->setGeometry(box.x, box.y, box.width, box.height);
  controls_[control] = view;
  view->show();
  // The view shows a picture of its box's size inside its border, so the
  // client area grows by that border; otherwise the rightmost columns of the
  // preview would lie outside the window.
  const int needed_width = box.x + box.width + 2 * view->frameWidth();
  if (needed_width > window_->width()) {
    window_->setFixedSize(needed_width, window_->height());
    CentreWindow();
  }
}

void QtToolkit::SetViewPicture(int control, const picture::Picture* picture) {
  if (auto* view = dynamic_cast<PreviewFrame*>(this->control(control))) view->SetPicture(picture);
}

WindowEvent QtToolkit::WaitForEvent() {
  while (queue_.empty()) {
    // Calling processEvents in a loop of one's own does not carry out deleteLater(), so those
    // deletions are flushed here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Sleeps until Qt has something to do. That may be a repaint which posts nothing, hence the
    // loop.
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  return *queue_.Take();
}

// Paths leave in the order of their drop events, so taking one for each kFileDrop keeps the two in
// step. Empty text when none is waiting.
std::string QtToolkit::TakeDroppedFile() {
  if (dropped_files_.empty()) return {};
  std::string file = std::move(dropped_files_.front());
  dropped_files_.pop_front();
  return file;
}

// Blocks in a nested Qt loop until the dialog closes; events posted meanwhile stay queued for
// WaitForEvent. Cancelling gives empty text, accepting gives the path in the platform's file name
// encoding and separators.
std::string QtToolkit::OpenFileDialog(std::string_view title, std::string_view initial_file, std::string_view filter,
                                      int filter_index) {
  PictureFileDialog dialog(window_.get(), FromUtf8(title));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::AnyFile);
#ifndef Q_OS_WIN
  // Qt's own dialog matches the patterns without regard to case, as users of
  // cameras' .JPG files expect; the desktop's native one may not.
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
#endif
  const QStringList filters = QtNameFilters(filter);
  dialog.setNameFilters(filters);
  if (filter_index >= 0 && filter_index < filters.size()) dialog.selectNameFilter(filters[filter_index]);
  dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
  if (!initial_file.empty()) dialog.selectFile(FromUtf8(initial_file));
  if (dialog.exec() != QDialog::Accepted) return {};
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return {};
  return QFile::encodeName(QDir::toNativeSeparators(files.first())).toStdString();
}

void QtToolkit::ShowMessageBox(std::string_view title, std::string_view text, MessageIcon icon) {
  QMessageBox box(icon == MessageIcon::kWarning ? QMessageBox::Warning : QMessageBox::Information, FromUtf8(title),
                  DisplayText(text), QMessageBox::Ok, window_.get());
  // Returns once the box is closed. Until then Qt keeps repainting the view, so a picture it
  // borrows must stay alive.
  box.exec();
}

}  // namespace pagebits::editions
