/*
 * Builds the studio's main window and keeps its controls, panes and generated code in step with
 * one model. A changed control sets a value in the model, the controls are shown again from it,
 * and a conversion starts on a worker thread; when that ends, the job goes back to the model and
 * the panes are redrawn. Pictures load on worker threads too, each load under a ticket by which
 * the model turns down one that a newer has overtaken. The showing_ flag keeps changes made by the
 * window itself from being taken as the user's.
 */
#include "studio/studio_window.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>

#include "conversion/option_table.h"
#include "output/layout.h"
#include "output/sketch_text.h"
#include "steps/background.h"
#include "steps/dither.h"
#include "steps/fit.h"
#include "steps/orientation.h"
#include "studio/picture_image.h"
#include "studio/qt_settings_store.h"
#include "studio/shown_picture.h"
#include "studio/studio_arguments.h"
#include "studio/studio_option_words.h"
#include "studio/studio_settings.h"

namespace pagebits::studio {

namespace {

// The length is passed along with the bytes, so the text does not end at a zero byte inside it.
QString FromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }
std::string ToUtf8(const QString& text) { return text.toUtf8().toStdString(); }

// Combo box items carry the enum's value.
template <typename Enum>
void SelectData(QComboBox* combo, Enum value) {
  // findData gives -1 for a value that no item carries; the box then keeps its selection, where
  // setting index -1 would leave it blank.
  const int index = combo->findData(static_cast<int>(value));
  if (index >= 0) combo->setCurrentIndex(index);
}
template <typename Enum>
Enum DataOf(const QComboBox* combo) {
  // An item without data reads as 0, and the number is cast without a check. For the look box,
  // callers first rule out kPanelsLook, whose -1 is no DisplayLook.
  return static_cast<Enum>(combo->currentData().toInt());
}

// The label of each word in an option's control (translated in the
// window's context); a word without one shows as itself.
struct WordLabel {
  // Option and word together are the key, as a word can stand under several options: "none" is
  // "None" for flip, "None (threshold)" for dither and "No sketch" for the sketch.
  conversion::OptionId option;
  std::string_view word;
  const char* label;
};
// QT_TRANSLATE_NOOP only marks a text for the translation tools and leaves it as it is;
// LabelOfWord looks up the translation when a box is filled. The context named here and the one
// given there have to be the same, or the lookup finds nothing and the English text shows.
constexpr WordLabel kWordLabels[] = {
    {conversion::OptionId::kFit, "stretch", QT_TRANSLATE_NOOP("pagebits::studio::StudioWindow", "Stretch")},
    {conversion::OptionId::kFit, "contain", QT_TRANSLATE_NOOP("pagebits::studio::StudioWindow", "Contain")},
    {conversion::OptionId::kFit, "cover", QT_TRANSLATE_NOOP("pagebits::studio::StudioWindow", "Cover")},
    {conversion::OptionId::kFit, "centre", QT_TRANSLATE_NOOP("pagebits::studio::StudioWindow", "Centre")},
    {conversion::OptionId::kBackground, "keep", QT_TRANSLATE_NOOP("pagebits::studio::StudioWindow", "Keep")},
    {conversion::OptionId::kBackground, "black", QT_TRANSLATE_NOOP("pagebits::studio::StudioWindow", "Black")},
    {conversion::OptionId::kBackground, "white", QT_TRANSLATE_NOOP("pagebits::studio::StudioWindow", "White")},
    {conversion::OptionId::kRotate, "auto",
     QT_TRANSLATE_NOOP("pagebits::studio::StudioWindow", "Auto (as the file says)")},
    {conversion::OptionId::kRotate, "0", QT_TRANSLATE_NOOP("pagebits::studio::StudioWindow", "None")},
    {conversion::OptionId::kRotate, "90", QT_TRANSLATE_NOOP("pagebits::studio::StudioWindow", "90 degrees clockwise")},
    {conversion::OptionId::kRotate, "180", QT_TRANSLATE_NOOP("pagebits::studio::StudioWindow", "180 degrees")},
    {conversion::OptionId::kRotate, "270",
     QT_TRANSLATE_NOOP("pagebits::studio::StudioWindow", "90 degrees anticlockwise")},
    {conversion::OptionId::kFlip, "none", QT_TRANSLATE_NOOP("pagebits::studio::StudioWindow", "None")},
    {conversion::OptionId::kFlip, "horizontal",
     QT_TRANSLATE_NOOP("pagebits::studio::StudioWindow", "Horizontal (mirror)")},
    {conversion::OptionId::kFlip, "vertical",
     QT_TRANSLATE_NOOP("pagebits::studio::StudioWindow", "Vertical (upside down)")},
    {conversion::OptionId::kDither, "none", QT_TRANSLATE_NOOP("pagebits::studio::StudioWindow", "None (threshold)")},
    {conversion::OptionId::kDither, "floyd-steinberg",
     QT_TRANSLATE_NOOP("pagebits::studio::StudioWindow", "Floyd-Steinberg")},
    {conversion::OptionId::kDither, "atkinson", QT_TRANSLATE_NOOP("pagebits::studio::StudioWindow", "Atkinson")},
    {conversion::OptionId::kDither, "bayer", QT_TRANSLATE_NOOP("pagebits::studio::StudioWindow", "Bayer 8x8")},
    {conversion::OptionId::kLayout, "pages",
     QT_TRANSLATE_NOOP("pagebits::studio::StudioWindow", "Pages (SSD1306, SH1106, PCD8544)")},
    {conversion::OptionId::kLayout, "pages-msb",
     QT_TRANSLATE_NOOP("pagebits::studio::StudioWindow", "Pages, bit 7 on top")},
    {conversion::OptionId::kLayout, "rows",
     QT_TRANSLATE_NOOP("pagebits::studio::StudioWindow", "Rows (Adafruit GFX drawBitmap)")},
    {conversion::OptionId::kLayout, "rows-lsb",
     QT_TRANSLATE_NOOP("pagebits::studio::StudioWindow", "Rows, bit 0 left (XBM, U8g2)")},
    {conversion::OptionId::kFormat, "c", QT_TRANSLATE_NOOP("pagebits::studio::StudioWindow", "C source (graphics.c)")},
    {conversion::OptionId::kFormat, "header", QT_TRANSLATE_NOOP("pagebits::studio::StudioWindow", "C header (NAME.h)")},
    {conversion::OptionId::kFormat, "xbm", QT_TRANSLATE_NOOP("pagebits::studio::StudioWindow", "X bitmap (NAME.xbm)")},
    {conversion::OptionId::kFormat, "pbm",
     QT_TRANSLATE_NOOP("pagebits::studio::StudioWindow", "PBM picture (NAME.pbm)")},
    {conversion::OptionId::kFormat, "bin", QT_TRANSLATE_NOOP("pagebits::studio::StudioWindow", "Raw bytes (NAME.bin)")},
    {conversion::OptionId::kTarget, "avr", QT_TRANSLATE_NOOP("pagebits::studio::StudioWindow", "AVR (PROGMEM)")},
    {conversion::OptionId::kTarget, "plain",
     QT_TRANSLATE_NOOP("pagebits::studio::StudioWindow", "Plain C (ESP32, ARM)")},
    {conversion::OptionId::kSketch, "none", QT_TRANSLATE_NOOP("pagebits::studio::StudioWindow", "No sketch")},
    {conversion::OptionId::kSketch, "oled-i2c",
     QT_TRANSLATE_NOOP("pagebits::studio::StudioWindow", "OLED_I2C (SSD1306 128x64)")},
    {conversion::OptionId::kSketch, "adafruit-ssd1306",
     QT_TRANSLATE_NOOP("pagebits::studio::StudioWindow", "Adafruit SSD1306")},
    {conversion::OptionId::kSketch, "adafruit-pcd8544",
     QT_TRANSLATE_NOOP("pagebits::studio::StudioWindow", "Adafruit PCD8544 (84x48)")},
    {conversion::OptionId::kSketch, "u8g2", QT_TRANSLATE_NOOP("pagebits::studio::StudioWindow", "U8g2")},
};

// Goes through the labels in order and takes the first that matches both option and word. The
// label is for the eye alone: the item's data stays the untranslated word, so parsing and settings
// do not depend on the language.
QString LabelOfWord(conversion::OptionId option, std::string_view word) {
  for (const WordLabel& entry : kWordLabels) {
    if (entry.option == option && entry.word == word) {
      return QCoreApplication::translate("pagebits::studio::StudioWindow", entry.label);
    }
  }
  return FromUtf8(std::string(word));
}

// The option must have a row in the standard table, since the row is handed back by reference and
// callers use it without a check.
const conversion::OptionRow& RowOf(conversion::OptionId option) {
  const conversion::OptionRow* row = conversion::FindOption(conversion::StandardOptionTable(), option);
  Q_ASSERT(row != nullptr);
  return *row;
}

// A combo box of the table's choices for `option`, each item carrying its word.
QComboBox* ChoiceBox(const char* name, conversion::OptionId option, std::string_view first = {}) {
  // The box has no parent yet; the form it is added to hands it to the group box, which then owns
  // it.
  auto* combo = new QComboBox;
  combo->setObjectName(name);
  // The choices come from the option table, so a word added there appears here without a change,
  // under its bare name until kWordLabels has a label for it.
  for (const std::string& word : ChoiceWords(RowOf(option), first)) {
    combo->addItem(LabelOfWord(option, word), FromUtf8(word));
  }
  return combo;
}

std::string WordOf(const QComboBox* combo) { return ToUtf8(combo->currentData().toString()); }

// No word, or one the box does not offer, leaves the selection alone.
void SelectWord(QComboBox* combo, const std::optional<std::string>& word) {
  if (!word) return;
  const int index = combo->findData(FromUtf8(*word));
  if (index >= 0) combo->setCurrentIndex(index);
}

// The other items of the size box carry an index into kDisplayPresets, from 0 up, so -1 cannot be
// mistaken for one of them.
constexpr int kCustomSize = -1;
// The look item that follows the chosen display's panel, and its word in the settings.
constexpr int kPanelsLook = -1;
// This must stay a word that ParseDisplayLook does not accept: ReadSettings comes to the panel
// item through that failure.
constexpr const char* kPanelsLookWord = "panel";

// The label of a control, with its mnemonic, as the control's buddy.
QLabel* Label(const QString& text, QWidget* buddy) {
  // Alt with the underlined letter moves the focus to the buddy, so a combo box or spin box, which
  // has no text of its own to underline, can still be reached by a key.
  auto* label = new QLabel(text);
  label->setBuddy(buddy);
  return label;
}

}  // namespace

// The settings are held by reference and must outlive the window. The order of the calls below
// matters: ReadSettings fills the recent menu and restores the splitters, so both have to exist by
// then, and the controls are connected after it, so that restoring the view does not set off their
// handlers.
StudioWindow::StudioWindow(QSettings& settings, QWidget* parent) : QMainWindow(parent), settings_(settings) {
  setObjectName("studio");
  setAcceptDrops(true);
  // Every recompute runs off this thread, so the window answers meanwhile.
  model_.set_render_later(true);
  BuildActions();
  BuildWidgets();
  ReadSettings();
  ConnectControls();
  // The timer fires once for each start, because every frame can have a delay of its own; PlayStep
  // starts it again with the next one.
  play_timer_.setSingleShot(true);
  connect(&play_timer_, &QTimer::timeout, this, &StudioWindow::PlayStep);
  ShowOptions();
  ShowModel();
}

// Waits for the work still running before the members go. The render worker holds a bare pointer
// into render_job_, so that job must not be freed under it. The results are dropped: the finished
// handlers run from the event loop, which does not turn here.
StudioWindow::~StudioWindow() {
  for (auto* watcher : loads_) {
    watcher->waitForFinished();
    // The watcher is deleted at once, as no signal of its own is being handled here; LoadFinished,
    // which runs from such a signal, has to use deleteLater.
    delete watcher;
  }
  if (render_ != nullptr) render_->waitForFinished();
}

void StudioWindow::BuildActions() {
  QMenu* file = menuBar()->addMenu(tr("&File"));
  open_action_ = file->addAction(tr("&Open..."), this, &StudioWindow::Open);
  open_action_->setShortcut(QKeySequence::Open);
  open_action_->setToolTip(tr("Open one picture, several pictures as frames, or an animated GIF"));
  recent_menu_ = file->addMenu(tr("Open &Recent"));
  save_action_ = file->addAction(tr("&Save..."), this, &StudioWindow::Save);
  save_action_->setShortcut(QKeySequence::Save);
  save_action_->setToolTip(tr("Write the chosen format to a file, or the sketch folder"));
  copy_action_ = file->addAction(tr("&Copy Code"), this, &StudioWindow::CopyCode);
  copy_action_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
  copy_action_->setToolTip(tr("Copy the generated text to the clipboard"));
  file->addSeparator();
  quit_action_ = file->addAction(tr("&Quit"), this, &QWidget::close);
  quit_action_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  open_action_->setObjectName("open_action");
  save_action_->setObjectName("save_action");
  copy_action_->setObjectName("copy_action");
  quit_action_->setObjectName("quit_action");
  // With the application as context the keys also work while another of its windows is active, not
  // just this one.
  for (QAction* action : {open_action_, save_action_, copy_action_, quit_action_}) {
    action->setShortcutContext(Qt::ApplicationShortcut);
  }
  // Qt menus do not show the tool tips of their actions unless told to.
  file->setToolTipsVisible(true);

  QToolBar* tools = addToolBar(tr("File"));
  tools->setObjectName("file_tools");
  tools->setMovable(false);
  tools->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  open_action_->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
  save_action_->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
  tools->addAction(open_action_);
  tools->addAction(save_action_);

  QMenu* help = menuBar()->addMenu(tr("&Help"));
  QAction* keys = help->addAction(tr("&Keyboard Shortcuts"), this, &StudioWindow::ShowShortcuts);
  keys->setObjectName("shortcuts_action");
  QAction* about = help->addAction(tr("&About pagebits studio"), this, &StudioWindow::ShowAbout);
  about->setObjectName("about_action");
}

// The keys are written out by hand and not read from the actions, so a shortcut changed in
// BuildActions needs its row changed here too.
QString StudioWindow::ShortcutsText() {
  return tr("<table>"
            "<tr><td>Ctrl+O</td><td>Open pictures</td></tr>"
            "<tr><td>Ctrl+S</td><td>Save</td></tr>"
            "<tr><td>Ctrl+Shift+C</td><td>Copy the code</td></tr>"
            "<tr><td>Ctrl+Q</td><td>Quit</td></tr>"
            "<tr><td>Alt+underlined letter</td><td>Go to that option</td></tr>"
            "<tr><td>Up, Down</td><td>Choose in a list, or change a number</td></tr>"
            "<tr><td>Tab, Shift+Tab</td><td>Next or previous control</td></tr>"
            "</table>");
}

QString StudioWindow::AboutText() {
  return tr("<p><b>pagebits studio %1</b></p>"
            "<p>Turns pictures into bitmaps for small monochrome displays, and shows them as the display will.</p>"
            "<p>Released under the MIT licence.</p>")
      .arg(QString::fromUtf8(StudioVersion().c_str()));
}

void StudioWindow::ShowShortcuts() { QMessageBox::information(this, tr("Keyboard Shortcuts"), ShortcutsText()); }

void StudioWindow::ShowAbout() { QMessageBox::about(this, tr("About pagebits studio"), AboutText()); }

void StudioWindow::BuildWidgets() {
  // Widgets are made without a parent here and get one as they are put into a layout, a splitter
  // or a scroll area. The chain ends at setCentralWidget, after which the window owns them.
  auto* central = new QWidget;
  auto* column = new QVBoxLayout(central);
  column->setContentsMargins(6, 6, 6, 6);

  banner_ = new QLabel;
  banner_->setObjectName("banner");
  banner_->setWordWrap(true);
  banner_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  banner_->setStyleSheet("QLabel { background: #fff3cd; color: #5c4400; border: 1px solid #e0c060;"
                         " border-radius: 3px; padding: 4px 8px; }");
  banner_->hide();
  column->addWidget(banner_);

  // The picture as loaded.
  auto* source_box = new QGroupBox(tr("Picture"));
  auto* source_layout = new QVBoxLayout(source_box);
  source_ = new SourceView;
  source_->setObjectName("source");
  source_->setToolTip(tr("The picture as loaded, fitted to this pane; drop a picture file here to open it"));
  source_info_ = new QLabel(tr("No picture"));
  source_info_->setObjectName("source_info");
  source_info_->setWordWrap(true);
  source_layout->addWidget(source_, 1);
  source_layout->addWidget(source_info_);

  // What the display shows.
  auto* display_box = new QGroupBox(tr("Display"));
  auto* display_layout = new QVBoxLayout(display_box);
  display_ = new DisplayView;
  display_->setObjectName("display");
  display_->setToolTip(tr("Exactly the bits that are written, drawn as the display shows them"));
  auto* scroll = new QScrollArea;
  scroll->setWidget(display_);
  // The view grows with the pane while there is room, and the scroll bars appear when it needs
  // more than that.
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  display_layout->addWidget(scroll, 1);
  auto* view_row = new QHBoxLayout;
  zoom_ = new QComboBox;
  zoom_->setObjectName("zoom");
  // The item's number goes to DisplayView::SetZoom as it is and is also what the settings keep; 0
  // stands for Fit, and 1 up to kMaxZoom for that many screen pixels to a display pixel.
  zoom_->addItem(tr("Fit"), 0);
  for (int z = 1; z <= kMaxZoom; ++z) zoom_->addItem(tr("%1x").arg(z), z);
  zoom_->setToolTip(tr("Each display pixel drawn as this many screen pixels, or as many as fit"));
  look_ = new QComboBox;
  look_->setObjectName("look");
  look_->addItem(tr("As the display's panel"), kPanelsLook);
  look_->addItem(tr("White on black OLED"), static_cast<int>(DisplayLook::kWhiteOnBlack));
  look_->addItem(tr("Blue OLED"), static_cast<int>(DisplayLook::kBlue));
  look_->addItem(tr("Yellow and blue OLED"), static_cast<int>(DisplayLook::kYellowBlue));
  look_->addItem(tr("Black on green LCD"), static_cast<int>(DisplayLook::kGreenLcd));
  look_->setToolTip(tr("The colours of the display module (only the preview; the bits stay the same); as the "
                       "panel: the green LCD for 84 x 48 and the PCD8544, else the white OLED"));
  // The grid, zoom and look belong to the view and not to the conversion, so they are kept outside
  // the model's options.
  grid_ = new QCheckBox(tr("&Grid"));
  grid_->setObjectName("grid");
  grid_->setToolTip(tr("Lines between the display's pixels, from 3x zoom"));
  view_row->addWidget(Label(tr("&Zoom:"), zoom_));
  view_row->addWidget(zoom_);
  view_row->addWidget(Label(tr("&Look:"), look_));
  view_row->addWidget(look_);
  view_row->addWidget(grid_);
  view_row->addStretch(1);
  display_layout->addLayout(view_row);
  display_info_ = new QLabel;
  display_layout->addWidget(display_info_);

  auto* panes = new QSplitter(Qt::Horizontal);
  panes->addWidget(source_box);
  panes->addWidget(display_box);
  // Width gained by resizing is shared out two parts to the picture and three to the display.
  panes->setStretchFactor(0, 2);
  panes->setStretchFactor(1, 3);
  panes->setSizes({300, 560});

  // The frames of several pictures or an animation.
  frames_box_ = new QGroupBox(tr("Frames"));
  auto* frames_layout = new QHBoxLayout(frames_box_);
  play_ = new QToolButton;
  play_->setObjectName("play");
  play_->setText(tr("&Play"));
  play_->setToolTip(tr("Play the frames at their delays (100 ms where a frame has none), or pause"));
  frame_strip_ = new QListWidget;
  frame_strip_->setObjectName("frames");
  frame_strip_->setViewMode(QListView::IconMode);
  frame_strip_->setFlow(QListView::LeftToRight);
  // The frames stay in one row that scrolls sideways, which is why the strip can have a fixed
  // height.
  frame_strip_->setWrapping(false);
  frame_strip_->setMovement(QListView::Static);
  frame_strip_->setIconSize(QSize(64, 32));
  frame_strip_->setFixedHeight(84);
  frame_strip_->setToolTip(tr("Every frame as the display shows it; choose one to see it"));
  frames_layout->addWidget(play_);
  frames_layout->addWidget(frame_strip_, 1);
  // Hidden until ShowFrames finds more than one frame; a single picture needs no strip.
  frames_box_->hide();

  // The generated text.
  auto* code_box = new QGroupBox(tr("Code"));
  auto* code_layout = new QVBoxLayout(code_box);
  auto* code_row = new QHBoxLayout;
  code_title_ = new QLabel;
  code_title_->setObjectName("code_title");
  copy_ = new QPushButton(tr("&Copy"));
  copy_->setObjectName("copy");
  copy_->setToolTip(tr("Copy the generated text to the clipboard (Ctrl+Shift+C)"));
  code_row->addWidget(code_title_, 1);
  code_row->addWidget(copy_);
  code_ = new QPlainTextEdit;
  code_->setObjectName("code");
  code_->setReadOnly(true);
  code_->setLineWrapMode(QPlainTextEdit::NoWrap);
  // A fixed-width font keeps the columns of the generated arrays and byte listings in line.
  code_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  code_->setToolTip(tr("What Save writes (for binary formats a listing of its bytes)"));
  code_layout->addLayout(code_row);
  code_layout->addWidget(code_, 1);

  left_splitter_ = new QSplitter(Qt::Vertical);
  left_splitter_->addWidget(panes);
  left_splitter_->addWidget(frames_box_);
  left_splitter_->addWidget(code_box);
  // The frames box, at index 1, gets no stretch, so extra height goes to the panes and the code.
  left_splitter_->setStretchFactor(0, 3);
  left_splitter_->setStretchFactor(2, 2);

  auto* options_column = new QWidget;
  auto* options_layout = new QVBoxLayout(options_column);
  options_layout->setContentsMargins(0, 0, 0, 0);
  options_layout->addWidget(BuildOptionsPanel());
  options_layout->addWidget(BuildOutputPanel());
  options_layout->addStretch(1);
  auto* options_scroll = new QScrollArea;
  options_scroll->setWidget(options_column);
  options_scroll->setWidgetResizable(true);
  options_scroll->setFrameShape(QFrame::NoFrame);
  // The width is taken after both panels are in the column, because the size hint of an empty
  // column would be of no use. The 20 pixels on top leave room beside the panels, so that a
  // vertical scroll bar does not cover them.
  options_scroll->setMinimumWidth(options_column->sizeHint().width() + 20);

  main_splitter_ = new QSplitter(Qt::Horizontal);
  main_splitter_->addWidget(left_splitter_);
  main_splitter_->addWidget(options_scroll);
  main_splitter_->setStretchFactor(0, 1);
  main_splitter_->setSizes({880, 360});
  column->addWidget(main_splitter_, 1);
  setCentralWidget(central);

  busy_ = new QProgressBar;
  busy_->setObjectName("busy");
  // A range from 0 to 0 makes Qt show a moving bar without a percentage; neither a load nor a
  // render reports how far it has come.
  busy_->setRange(0, 0);
  busy_->setMaximumWidth(120);
  busy_->setToolTip(tr("Loading the picture"));
  busy_->hide();
  statusBar()->addPermanentWidget(busy_);
}

QWidget* StudioWindow::BuildOptionsPanel() {
  auto* box = new QGroupBox(tr("Picture options"));
  auto* form = new QFormLayout(box);

  size_preset_ = new QComboBox;
  size_preset_->setObjectName("size");
  for (std::size_t i = 0; i < kDisplayPresets.size(); ++i) {
    // The item carries the preset's index, which SizeChosen turns back into a width and height.
    size_preset_->addItem(tr("%1 x %2").arg(kDisplayPresets[i].width).arg(kDisplayPresets[i].height),
                          static_cast<int>(i));
  }
  size_preset_->addItem(tr("Custom"), kCustomSize);
  size_preset_->setToolTip(tr("The display's size in pixels: a common module, or your own below"));
  form->addRow(Label(tr("Display &size:"), size_preset_), size_preset_);
  width_ = new QSpinBox;
  width_->setObjectName("width");
  height_ = new QSpinBox;
  height_->setObjectName("height");
  for (QSpinBox* side : {width_, height_}) {
    // The limits come from the option's table row, which must have a range. The tool tips below
    // name the limits in words, so they have to be changed by hand when the row changes.
    const conversion::OptionRange sides = RowOf(conversion::OptionId::kSize).range.value();
    side->setRange(static_cast<int>(sides.min), static_cast<int>(sides.max));
    // Without this each keystroke counts as a new value: typing 128 would set the width to 1, then
    // 12, then 128, and ask for a conversion at each.
    side->setKeyboardTracking(false);
  }
  width_->setToolTip(tr("Display width in pixels (1 to 1024)"));
  height_->setToolTip(tr("Display height in pixels (1 to 1024)"));
  auto* sides = new QHBoxLayout;
  sides->addWidget(width_);
  sides->addWidget(new QLabel(tr("x")));
  sides->addWidget(height_);
  form->addRow(Label(tr("&Width x height:"), width_), sides);

  fit_ = ChoiceBox("fit", conversion::OptionId::kFit);
  fit_->setToolTip(tr("Stretch to the display; contain: whole picture, aspect kept; cover: fill the display, "
                      "edges cropped; centre: no scaling"));
  form->addRow(Label(tr("Fi&t:"), fit_), fit_);

  background_ = ChoiceBox("background", conversion::OptionId::kBackground);
  background_->setToolTip(tr("What transparent parts and the area outside the picture become; keep: "
                             "colours as loaded, outside black"));
  form->addRow(Label(tr("&Background:"), background_), background_);

  // The word for auto is passed in on its own, beside the choices that the table's row gives. Its
  // label stands in kWordLabels with those of the angles.
  rotate_ = ChoiceBox("rotate", conversion::OptionId::kRotate, steps::kAutoRotationWord);
  rotate_->setToolTip(tr("Turn the picture before fitting it; auto follows the camera's EXIF orientation"));
  form->addRow(Label(tr("&Rotate:"), rotate_), rotate_);

  flip_ = ChoiceBox("flip", conversion::OptionId::kFlip);
  flip_->setToolTip(tr("Mirror the turned picture"));
  form->addRow(Label(tr("Fl&ip:"), flip_), flip_);

  dither_ = ChoiceBox("dither", conversion::OptionId::kDither);
  dither_->setToolTip(tr("How grey becomes black and white: a plain cut, error diffusion for photos, or an "
                         "ordered pattern"));
  form->addRow(Label(tr("&Dither:"), dither_), dither_);

  threshold_slider_ = new QSlider(Qt::Horizontal);
  threshold_slider_->setObjectName("threshold_slider");
  threshold_spin_ = new QSpinBox;
  threshold_spin_->setObjectName("threshold");
  const conversion::OptionRange threshold = RowOf(conversion::OptionId::kThreshold).range.value();
  // The slider and the spin box show one value and so need the same range, or one of them would
  // clamp what the other can reach. They are not connected to each other: a change in either goes
  // to the model, and ShowOptions then sets both.
  threshold_slider_->setRange(static_cast<int>(threshold.min), static_cast<int>(threshold.max));
  threshold_spin_->setRange(static_cast<int>(threshold.min), static_cast<int>(threshold.max));
  threshold_slider_->setPageStep(16);
  threshold_slider_->setToolTip(tr("Grey levels above the threshold become lit pixels"));
  threshold_spin_->setToolTip(threshold_slider_->toolTip());
  auto* threshold_row = new QHBoxLayout;
  threshold_row->addWidget(threshold_slider_, 1);
  threshold_row->addWidget(threshold_spin_);
  form->addRow(Label(tr("T&hreshold:"), threshold_slider_), threshold_row);

  invert_ = new QCheckBox(tr("In&vert"));
  invert_->setObjectName("invert");
  invert_->setToolTip(tr("Swap lit and unlit pixels, for a picture drawn dark on light"));
  // The empty label puts the box in the column of the other controls.
  form->addRow(QString(), invert_);
  return box;
}

// Like BuildOptionsPanel, it returns a box without a parent, which the caller's layout takes over.
// Layout, format and target can be greyed by ShowOptions when another choice settles them.
QWidget* StudioWindow::BuildOutputPanel() {
  auto* box = new QGroupBox(tr("Output"));
  auto* form = new QFormLayout(box);

  layout_ = ChoiceBox("layout", conversion::OptionId::kLayout);
  layout_->setToolTip(tr("How the pixels are packed into bytes, as the display library reads them"));
  form->addRow(Label(tr("L&ayout:"), layout_), layout_);

  format_ = ChoiceBox("format", conversion::OptionId::kFormat);
  format_->setToolTip(tr("The kind of file Save writes"));
  form->addRow(Label(tr("F&ormat:"), format_), format_);

  target_ = ChoiceBox("target", conversion::OptionId::kTarget);
  target_->setToolTip(tr("AVR keeps the array in flash with PROGMEM; plain C suits any other compiler"));
  form->addRow(Label(tr("Targ&et:"), target_), target_);

  name_ = new QLineEdit;
  name_->setObjectName("name");
  name_->setToolTip(tr("The array's name in the code: a C identifier"));
  form->addRow(Label(tr("Array &name:"), name_), name_);

  sketch_ = ChoiceBox("sketch", conversion::OptionId::kSketch);
  sketch_->setToolTip(tr("Save an Arduino sketch folder (demo_graphics) that shows the picture with this library"));
  form->addRow(Label(tr("S&ketch:"), sketch_), sketch_);
  return box;
}

void StudioWindow::ConnectControls() {
  // Wraps a change to the model in the steps that must follow it. ShowOptions comes first, because
  // one choice can alter other controls, as a sketch fixes the layout; then a render is started,
  // and ShowModel redraws what the model has by now. While showing_ is set the signal comes from
  // ShowOptions itself, and taking it as a command would loop back into the model.
  auto command = [this](auto&& apply) {
    return [this, apply]() {
      if (showing_) return;
      apply();
      ShowOptions();
      StartRender();
      ShowModel();
    };
  };
  connect(size_preset_, &QComboBox::currentIndexChanged, this, command([this] { SizeChosen(); }));
  // Each box changes its own side and takes the other from the model, so a width change never
  // carries along a height that the model has not been given.
  connect(width_, &QSpinBox::valueChanged, this,
          command([this] { model_.SetSize(width_->value(), model_.options().conversion.picture.height); }));
  connect(height_, &QSpinBox::valueChanged, this,
          command([this] { model_.SetSize(model_.options().conversion.picture.width, height_->value()); }));
  // A box gives back its word, and the same kind of parser that reads an option's text turns it
  // into the enum. A word that does not parse leaves the model as it was.
  connect(fit_, &QComboBox::currentIndexChanged, this, command([this] {
            if (const auto fit = steps::ParseFit(WordOf(fit_))) model_.SetFit(*fit);
          }));
  connect(background_, &QComboBox::currentIndexChanged, this, command([this] {
            if (const auto background = steps::ParseBackground(WordOf(background_))) model_.SetBackground(*background);
          }));
  connect(rotate_, &QComboBox::currentIndexChanged, this, command([this] {
            const auto choice = steps::ParseRotationChoice(WordOf(rotate_));
            // This leaves the inner function only; the wrapper goes on and shows the model's
            // rotation again.
            if (!choice) return;
            // Auto is stored as no rotation at all, which is not the same as a rotation of 0: that
            // one is a fixed choice by the user.
            model_.SetRotation(choice->automatic ? std::nullopt : std::optional<steps::Rotation>(choice->rotation));
          }));
  connect(flip_, &QComboBox::currentIndexChanged, this, command([this] {
            if (const auto flip = steps::ParseFlip(WordOf(flip_))) model_.SetFlip(*flip);
          }));
  connect(dither_, &QComboBox::currentIndexChanged, this, command([this] {
            if (const auto dither = steps::ParseDither(WordOf(dither_))) model_.SetDither(*dither);
          }));
  connect(threshold_slider_, &QSlider::valueChanged, this,
          command([this] { model_.SetThreshold(threshold_slider_->value()); }));
  connect(threshold_spin_, &QSpinBox::valueChanged, this,
          command([this] { model_.SetThreshold(threshold_spin_->value()); }));
  connect(invert_, &QCheckBox::toggled, this, command([this] { model_.SetInvert(invert_->isChecked()); }));
  connect(layout_, &QComboBox::currentIndexChanged, this, command([this] {
            if (const auto layout = output::ParseLayout(WordOf(layout_))) model_.SetLayout(*layout);
          }));
  connect(format_, &QComboBox::currentIndexChanged, this, command([this] {
            if (const auto format = output::ParseFormat(WordOf(format_))) model_.SetFormat(*format);
          }));
  connect(target_, &QComboBox::currentIndexChanged, this, command([this] {
            if (const auto target = output::ParseTarget(WordOf(target_))) model_.SetTarget(*target);
          }));
  // textEdited comes from typing and not from setText, so the name that ShowOptions puts in is not
  // sent back. Each keystroke is taken, even when the name is not valid yet; ProblemText then says
  // why in the banner.
  connect(name_, &QLineEdit::textEdited, this, command([this] { model_.SetName(ToUtf8(name_->text())); }));
  connect(sketch_, &QComboBox::currentIndexChanged, this, command([this] {
            model_.SetSketch(output::ParseSketchLibrary(WordOf(sketch_)));  // none: no sketch
          }));

  // Zoom, look and grid change how the bits are drawn and not the bits, so they go straight to the
  // view and start no render.
  connect(zoom_, &QComboBox::currentIndexChanged, this, [this] { display_->SetZoom(zoom_->currentData().toInt()); });
  connect(look_, &QComboBox::currentIndexChanged, this, [this] {
    display_->SetLook(ShownLook());
    // The thumbnails are drawn in the chosen look as well and have to be made again.
    ShowFrames();
  });
  connect(grid_, &QCheckBox::toggled, display_, &DisplayView::SetGrid);
  connect(copy_, &QPushButton::clicked, this, &StudioWindow::CopyCode);
  connect(play_, &QToolButton::clicked, this, &StudioWindow::TogglePlay);
  connect(frame_strip_, &QListWidget::currentRowChanged, this, [this](int row) {
    // The row is -1 when the strip loses its selection, which is no frame. While showing_ is set,
    // ShowFrames or PlayStep moves the selection to follow the model.
    if (showing_ || row < 0) return;
    model_.SelectFrame(row);
    // Another frame changes the two panes and no more. The code covers the frames together and the
    // bitmaps are made already, so no render is needed.
    ShowPicture();
    ShowPreview();
  });
}

void StudioWindow::SizeChosen() {
  const int preset = size_preset_->currentData().toInt();
  // Custom changes nothing in the model. ShowOptions then runs and picks the item again from the
  // width and height, so Custom stays selected only while these match no preset.
  if (preset == kCustomSize) return;
  const DisplaySize size = kDisplayPresets[static_cast<std::size_t>(preset)];
  model_.SetSize(size.width, size.height);
}

// Every control as the model's options say, without taking it as a command.
void StudioWindow::ShowOptions() {
  // Setters such as setValue and setCurrentIndex send their signals before they return, so the
  // flag has to be up around all of them. Otherwise setting the width, with the height box still
  // at its old value, would already count as a command.
  showing_ = true;
  const StudioOptions& options = model_.options();
  const conversion::PictureOptions& picture = options.conversion.picture;
  // Custom is the answer unless a preset has both sides the same as the model's.
  int preset = kCustomSize;
  for (std::size_t i = 0; i < kDisplayPresets.size(); ++i) {
    if (kDisplayPresets[i].width == picture.width && kDisplayPresets[i].height == picture.height) {
      preset = static_cast<int>(i);
    }
  }
  size_preset_->setCurrentIndex(size_preset_->findData(preset));
  width_->setValue(picture.width);
  height_->setValue(picture.height);
  auto show = [&options](QComboBox* combo, conversion::OptionId option) {
    // An option without a word leaves its box as it is, since SelectWord passes over an empty
    // value.
    SelectWord(combo, OptionWordOf(options, RowOf(option)));
  };
  show(fit_, conversion::OptionId::kFit);
  show(background_, conversion::OptionId::kBackground);
  show(rotate_, conversion::OptionId::kRotate);
  show(flip_, conversion::OptionId::kFlip);
  show(dither_, conversion::OptionId::kDither);
  threshold_slider_->setValue(options.conversion.threshold);
  threshold_spin_->setValue(options.conversion.threshold);
  invert_->setChecked(options.conversion.invert);
  show(format_, conversion::OptionId::kFormat);
  show(target_, conversion::OptionId::kTarget);
  // setText puts the cursor at the end, so it is called only for a different name. When the user
  // types in the middle of the name, model and field already agree and the cursor stays where it
  // was.
  if (name_->text() != FromUtf8(options.encode.name)) name_->setText(FromUtf8(options.encode.name));
  show(sketch_, conversion::OptionId::kSketch);
  // The layout shown is the one the bytes are in; it is fixed by a sketch, xbm and pbm.
  const output::EncodeOptions effective = EffectiveEncodeOptions(options);
  SelectWord(layout_, std::string(output::LayoutName(effective.layout)));
  const bool fixed_layout =
      options.sketch || options.encode.format == output::Format::kXbm || options.encode.format == output::Format::kPbm;
  // The box is greyed and still shows the layout in use. For xbm, for example, it shows the layout
  // an X bitmap needs, while the user's own choice stays in the options for when another format is
  // picked.
  layout_->setEnabled(!fixed_layout);
  // A sketch settles the format, so that box is greyed, while the target stays open to choice.
  format_->setEnabled(!options.sketch);
  // Only C text can keep an array in flash: the other formats hold the bits alone.
  const output::Format format = options.encode.format;
  target_->setEnabled(options.sketch || format == output::Format::kC || format == output::Format::kHeader);
  // Lowered last, after every setter; left up, it would make each control deaf to the user.
  showing_ = false;
}

// Redraws the parts of the window that depend on the model's pictures and output. It can be called
// while a render is still running: the panes then show the last results, and Save and Copy are
// greyed until the new ones are in.
void StudioWindow::ShowModel() {
  ShowPicture();
  ShowFrames();
  ShowPreview();
  ShowBanner();
  const QString text = FromUtf8(model_.code_text());
  // Setting the text again would throw away the scroll position and any selection, so equal text
  // is left alone.
  if (code_->toPlainText() != text) code_->setPlainText(text);
  QString title;
  const auto& files = model_.files();
  for (std::size_t i = 0; i < files.size(); ++i) {
    // Two files give a title such as "graphics.c and NAME.h", with the joining word open to
    // translation.
    if (i > 0) title += tr(" and ");
    title += FromUtf8(files[i].path);
  }
  if (!files.empty()) {
    // Counted for the layout the bytes are really in, which a sketch or a fixed format can make
    // another than the one chosen.
    const auto bytes =
        output::PackedByteCount(model_.options().conversion.picture.width, model_.options().conversion.picture.height,
                                EffectiveEncodeOptions(model_.options()).layout);
    // Without a loaded translation, Qt puts the number in for %n but does not change the words
    // around it. The English singular is therefore a text of its own: "1 byte" against "2 bytes".
    title = bytes == 1 ? tr("%1 (%n byte a frame)", nullptr, 1).arg(title)
                       : tr("%1 (%n bytes a frame)", nullptr, static_cast<int>(bytes)).arg(title);
  }
  code_title_->setText(title);
  // Files alone are not enough: during a render they still belong to the options before the
  // change, and saving or copying them would give output that does not match the controls.
  const bool has_output = !files.empty() && model_.up_to_date();
  save_action_->setEnabled(has_output);
  copy_action_->setEnabled(has_output);
  copy_->setEnabled(has_output);
  // The message would be misleading once the code it speaks of is out of date. The text is
  // compared first, so that another message, such as the one about loading, stays.
  if (!has_output && statusBar()->currentMessage() == CopiedText()) statusBar()->clearMessage();
}

void StudioWindow::ShowPicture() {
  const int frame = model_.current_frame();
  // Clears what an earlier picture left behind. The empty title leaves the window with the
  // application's name.
  if (!model_.loaded()) {
    source_->SetImage(QImage());
    source_info_->setText(tr("No picture"));
    setWindowTitle(QString());
    return;
  }
  const auto index = static_cast<std::size_t>(frame);
  // Turned as the display's picture is: the file's own orientation when Rotate is auto, then Rotate and Flip.
  const steps::Orientation turn = conversion::TurnOf(model_.options().conversion.picture, model_.source_orientation(frame));
  // source_images_ has the images made during the load, one for each frame, in the model's frame
  // order. If there is none for this index, the image is made here on the window's thread. The
  // turn is applied at each call, so Rotate and Flip show without a new load.
  source_->SetImage(
      TurnedImage(index < source_images_.size() ? source_images_[index] : ImageForPane(model_.shown(frame)), turn));
  const QString name = QFileInfo(FromUtf8(model_.source_path(frame))).fileName();
  setWindowTitle(name);  // the application's name follows it
  const SourceSize size = model_.source_size(frame);
  QString info = tr("%1: %2 x %3 pixels, %4")
                     .arg(name)
                     .arg(size.width)
                     .arg(size.height)
                     .arg(KindText(size, source_->image()));
  // Tag 1 is the upright orientation in EXIF, so only a tag that asks for a turn or a mirroring is
  // worth telling.
  if (model_.source_orientation(frame) > 1) info += tr(", orientation tag %1").arg(model_.source_orientation(frame));
  if (model_.source_streamed(frame)) {
    info += tr(", shown reduced: too large to keep whole in the memory allowed, it is read from its file again "
               "for each change");
  }
  source_info_->setText(info);
  // The line itself has the bare file name; the tool tip tells apart files of the same name in
  // different folders.
  source_info_->setToolTip(FromUtf8(model_.source_path(frame)));
}

QString StudioWindow::KindText(const SourceSize& size, const QImage& image) {
  // The pane's image has every colour of the picture, reduced at most.
  const bool grey = !image.isNull() && image.allGray();
  // A depth of 32 bits is taken to mean an alpha channel beside the colours; whether the alpha is
  // used anywhere in the picture is not looked at.
  if (size.depth == 32) return grey ? tr("grey with transparency") : tr("colour with transparency");
  return grey ? tr("grey") : tr("colour");
}

void StudioWindow::ShowFrames() {
  // Clearing the strip, filling it and setting its row all make it report a new current row. With
  // the flag up, the handler in ConnectControls does not take that for the user choosing a frame.
  showing_ = true;
  const int count = model_.frame_count();
  frames_box_->setVisible(count > 1);
  if (count <= 1) {
    frame_strip_->clear();
    // The flag has to come down on this early way out as well.
    showing_ = false;
    return;
  }
  const auto& bitmaps = model_.bitmaps();
  // Items are made anew only when their number changes. Otherwise they are updated in place, which
  // keeps the scroll position through the many calls made while options change.
  if (frame_strip_->count() != count) {
    frame_strip_->clear();
    for (int i = 0; i < count; ++i) frame_strip_->addItem(new QListWidgetItem(QString::number(i + 1)));
  }
  const DisplayLook look = ShownLook();
  for (int i = 0; i < count; ++i) {
    QListWidgetItem* item = frame_strip_->item(i);
    // There can be fewer bitmaps than frames while a conversion is still due; such an item keeps
    // the icon it had, or none.
    if (static_cast<std::size_t>(i) < bitmaps.size()) {
      const QImage image = ImageOfBitmap(bitmaps[static_cast<std::size_t>(i)].bitmap, look);
      item->setIcon(QIcon(QPixmap::fromImage(image.scaled(frame_strip_->iconSize(), Qt::KeepAspectRatio))));
    }
    const int delay = model_.frame_delay_ms(i);
    // The delay it plays for: its own, or the one frames without a delay get.
    item->setText(tr("%1: %2 ms").arg(i + 1).arg(delay > 0 ? delay : kDefaultFrameDelayMs));
    item->setToolTip(delay > 0 ? tr("Frame %1: %2 ms").arg(i + 1).arg(delay) : tr("Frame %1").arg(i + 1));
  }
  frame_strip_->setCurrentRow(model_.current_frame());
  play_->setText(model_.playing() ? tr("&Pause") : tr("&Play"));
  showing_ = false;
}

DisplayLook StudioWindow::ShownLook() const {
  // A look chosen by name wins. Only the panel item goes on to the sketch and the size, so the
  // answer for it can change with the options while the box stays the same.
  if (look_->currentData().toInt() != kPanelsLook) return DataOf<DisplayLook>(look_);
  const auto& picture = model_.options().conversion.picture;
  return LookOfPanel(model_.options().sketch, picture.width, picture.height);
}

DisplayLook LookOfPanel(std::optional<output::SketchLibrary> sketch, int width, int height) {
  // Without a sketch the size tells: 84 x 48 is the Nokia LCD's (PCD8544), the others OLEDs'.
  const output::PanelLook panel = sketch ? output::SketchPanelLook(*sketch, width, height)
                                  : width == 84 && height == 48 ? output::PanelLook::kLcd
                                                                : output::PanelLook::kOled;
  return panel == output::PanelLook::kLcd ? DisplayLook::kGreenLcd : DisplayLook::kWhiteOnBlack;
}

void StudioWindow::ShowPreview() {
  // The look can change without the look box being touched: with the panel item chosen, going from
  // 128 x 64 to 84 x 48 turns the preview green. Comparing first spares the view a change to the
  // look it already has.
  if (display_->look() != ShownLook()) display_->SetLook(ShownLook());
  display_->SetBitmap(model_.preview());
  const auto& picture = model_.options().conversion.picture;
  // Frames count from 0 in the model and from 1 on the screen.
  display_info_->setText(model_.loaded() ? tr("%1 x %2 display, frame %3 of %4")
                                               .arg(picture.width)
                                               .arg(picture.height)
                                               .arg(model_.current_frame() + 1)
                                               .arg(model_.frame_count())
                                         : tr("%1 x %2 display").arg(picture.width).arg(picture.height));
}

QString StudioWindow::LoadFailureText(const OpenFailure& failure) const {
  const std::string why = QLocale().language() == QLocale::Russian ? picture::LoadProblemTextRussian(failure.status)
                                                                   : picture::LoadProblemText(failure.status, true);
  // Both texts go in with one call, which fills the two places at once. With a second call, a file
  // name containing "%2" would be taken for a place to fill.
  return tr("Could not open %1: %2").arg(QFileInfo(FromUtf8(failure.path)).fileName(), FromUtf8(why));
}

QString StudioWindow::ProblemText() const {
  switch (model_.output_problem()) {
    case OutputProblem::kNone:
    case OutputProblem::kNoPicture:
      // Having no picture is the state at the start and no fault of the options, so the banner
      // stays empty; Save has its own words for it.
      return {};
    case OutputProblem::kBadName:
      return tr("'%1' cannot be the array's name: give a C identifier (letters, digits and _, not starting "
                "with a digit, not a keyword).")
          .arg(FromUtf8(model_.options().encode.name));
    case OutputProblem::kXbmFrames:
      return tr("An X bitmap holds one picture, and there are %1 frames: choose another format.")
          .arg(model_.frame_count());
    case OutputProblem::kSketchSize:
      // The details are kept apart from the problem itself, so they are tested before they are
      // used; without them there is nothing definite to say.
      if (model_.sketch_mismatch()) return SketchMismatchText(*model_.sketch_mismatch());
      return {};
    case OutputProblem::kTakenName:
      return tr("The name '%1' is already used (by %2): choose another array name.")
          .arg(FromUtf8(model_.options().encode.name), FromUtf8(model_.output_problem_detail()));
    case OutputProblem::kOutOfMemory:
      return tr("There is not enough memory to convert the picture at this size.");
    case OutputProblem::kUnread:
    case OutputProblem::kPixelKind:
      return tr("The picture cannot be converted with these options: %1.").arg(FromUtf8(model_.output_problem_detail()));
  }
  return {};
}

QString SketchMismatchText(const output::SketchMismatch& mismatch) {
  auto size = [](output::DisplaySize s) {
    // This is a free function, so tr is called through StudioWindow to find the texts under the
    // window's translation context.
    return StudioWindow::tr("%1 x %2").arg(s.width).arg(s.height);
  };
  QStringList sizes;
  for (const output::DisplaySize& s : mismatch.sizes) sizes << size(s);
  // The studio makes a sketch in the layout its library reads: only the size can be wrong.
  return StudioWindow::tr("%1 has no %2 display: choose %3.")
      .arg(FromUtf8(std::string(output::SketchLibraryName(mismatch.library))), size(mismatch.asked),
           sizes.join(StudioWindow::tr(" or ")));
}

QString SaveFailureText(const output::WriteResult& result) {
  const auto reason = output::SystemReason(result);
  // The system's message comes in the encoding of the user's locale, unlike the paths, which are
  // UTF-8 here.
  const QString why = reason ? QString::fromLocal8Bit(reason->c_str()) : StudioWindow::tr("it cannot be written");
  QString text = StudioWindow::tr("Could not write %1: %2.").arg(FromUtf8(result.failed_path), why);
  // A save can fail after some of its files are on the disk. They are listed, so that the user
  // knows which ones have already changed.
  for (const std::string& path : result.written) text += "\n" + StudioWindow::tr("%1 was written.").arg(FromUtf8(path));
  return text;
}

void StudioWindow::ShowBanner() {
  // Gathers one line each for a failed open, the warnings and the output's problem, in that order.
  // The list is built afresh at each call, so a line goes away as soon as its cause does.
  QStringList lines;
  if (model_.open_failure()) lines << LoadFailureText(*model_.open_failure());
  for (const PictureWarning& warning : model_.warnings()) {
    lines << tr("%1: %2").arg(QFileInfo(FromUtf8(warning.path)).fileName(), FromUtf8(warning.text));
  }
  const QString problem = ProblemText();
  if (!problem.isEmpty()) lines << problem;
  banner_->setText(lines.join('\n'));
  banner_->setVisible(!lines.isEmpty());
}

// isVisible is also false while the window itself is not shown, so the text is empty then, even if
// the banner has something to say.
QString StudioWindow::BannerText() const { return banner_->isVisible() ? banner_->text() : QString(); }

void StudioWindow::UpdateBusy() {
  // The bar covers loading and converting alike, and the tool tip tells which; loading goes first
  // when both are under way. The status message belongs to loading alone and is taken away by
  // LoadFinished.
  busy_->setVisible(model_.busy() || !model_.up_to_date());
  busy_->setToolTip(model_.busy() ? tr("Loading the picture") : tr("Converting the picture"));
  if (model_.busy()) statusBar()->showMessage(tr("Loading..."));
}

void StudioWindow::StartRender() {
  // One render runs at a time. While one is running, no new job is asked of the model, as that
  // would replace the job the worker is using; RenderFinished calls this again for the changes
  // made meanwhile.
  if (render_ == nullptr) render_job_ = model_.StartRender();
  UpdateBusy();
  // Either the model had nothing to convert, or a render is already running and will be followed
  // up.
  if (render_job_ == nullptr || render_ != nullptr) return;
  render_ = new QFutureWatcher<void>(this);
  // Connected before the future is set, so that even a very short render is not missed.
  connect(render_, &QFutureWatcher<void>::finished, this, &StudioWindow::RenderFinished);
  // The worker gets a bare pointer and the window keeps the job. It must stay in render_job_ until
  // RenderFinished moves it on, and the destructor waits for the same reason.
  RenderJob* job = render_job_.get();
  render_->setFuture(QtConcurrent::run([job] { StudioModel::RunRender(*job); }));
}

void StudioWindow::RenderFinished() {
  // This runs from the watcher's own signal, so deleting it outright would pull it from under its
  // caller. render_ is cleared at once all the same, because StartRender takes a set pointer to
  // mean that a render is running.
  render_->deleteLater();
  render_ = nullptr;
  // Moving the job out leaves render_job_ empty, ready for the next one.
  model_.FinishRender(std::move(render_job_));
  StartRender();  // a change came meanwhile: the newest options are rendered now
  ShowModel();
}

void StudioWindow::OpenFiles(const QStringList& paths) {
  if (paths.isEmpty()) return;
  std::vector<std::string> files;
  for (const QString& path : paths) files.push_back(ToUtf8(path));
  // Each open draws a ticket, and loads are not cancelled, so several can run at once. If a small
  // picture is opened after a large one and finishes first, the large one's ticket is out of date
  // when it arrives and LoadFinished drops it.
  const int ticket = model_.BeginOpen();
  auto* watcher = new QFutureWatcher<LoadResult>(this);
  loads_.push_back(watcher);
  // Kept whole, so that Open Recent finds them from wherever the studio starts next.
  QStringList absolute;
  for (const QString& path : paths) absolute << QFileInfo(path).absoluteFilePath();
  connect(watcher, &QFutureWatcher<LoadResult>::finished, this,
          [this, ticket, watcher, absolute] { LoadFinished(ticket, watcher, absolute); });
  // Options are copied on this thread and captured by value, since the user can change them in the
  // model while the worker reads them.
  const conversion::PictureOptions picture = model_.options().conversion.picture;
  const std::uint64_t budget = model_.options().memory_budget;
  watcher->setFuture(QtConcurrent::run([files, picture, budget] { return LoadInBackground(files, picture, budget); }));
  UpdateBusy();
}

QImage StudioWindow::ImageForPane(const picture::Picture* picture) {
  // A null picture gives a null image, which the pane is also given when nothing is loaded.
  if (picture == nullptr) return QImage();
  // A photo's full size would only cost time and memory: the pane draws at most kMaxShownSide.
  const auto reduced = ReduceForShowing(*picture);
  // Without a reduced copy the picture itself is used.
  return ImageOfPicture(reduced ? *reduced : *picture);
}

StudioWindow::LoadResult StudioWindow::LoadInBackground(const std::vector<std::string>& files,
                                                        const conversion::PictureOptions& picture,
                                                        std::uint64_t budget) {
  // Runs on a worker thread, so it works from its arguments and touches neither window nor model.
  // The shared pointer lets the future hand out its result by copying a pointer and not the
  // pictures.
  auto work = std::make_shared<LoadedWork>();
  work->pictures = LoadPictures(files, picture, budget);
  // A failed load goes back without images but with its pictures' status, from which the model
  // learns what went wrong.
  if (!work->pictures.ok()) return work;
  for (PictureFile& file : work->pictures.files) {
    for (int frame = 0; frame < file.frame_count(); ++frame) {
      file.conversion().Grey(picture, frame);
      // Images are added file by file and frame by frame, and ShowPicture finds them by the
      // running frame number. With a first file of one frame and a second of three, the second
      // file's frames are at 1, 2 and 3.
      work->images.push_back(ImageForPane(file.shown(frame)));
    }
  }
  return work;
}

void StudioWindow::LoadFinished(int ticket, QFutureWatcher<LoadResult>* watcher, const QStringList& paths) {
  // Taken off the list first, whatever the result: the destructor and WaitForLoad go through
  // loads_ and must not meet a watcher that is about to be deleted.
  loads_.erase(std::remove(loads_.begin(), loads_.end(), watcher), loads_.end());
  LoadResult result = watcher->result();
  watcher->deleteLater();
  // Read before the pictures are moved into the model, as they cannot be asked afterwards.
  const bool opened = result->pictures.ok();
  const bool newest = model_.FinishOpen(ticket, std::move(result->pictures));
  // The window stays as it is, busy bar included, because the newer load is still to report.
  if (!newest) return;  // a newer Open replaced this one
  if (opened) {
    // Replaced together with the model's pictures, as the two are matched by frame number. A
    // failed open leaves the images alone.
    source_images_ = std::move(result->images);
    AddRecent(paths);  // only pictures that opened
  }
  statusBar()->clearMessage();
  // A step still due was timed for the frames before this load.
  play_timer_.stop();
  StartRender();
  ShowModel();
}

void StudioWindow::WaitForLoad() {
  // Waiting for a worker does not run its finished handler; the event loop does that. So each
  // round waits first and then handles events for at most 20 ms, until the model has taken in the
  // load and the render that follows it.
  while (model_.busy() || !model_.up_to_date()) {
    for (auto* watcher : loads_) watcher->waitForFinished();
    if (render_ != nullptr) render_->waitForFinished();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
}

void StudioWindow::Open() {
  // Starts in the folder of the file opened last, or in the home folder when there is none.
  const QString folder = recent_.empty() ? QDir::homePath() : QFileInfo(FromUtf8(recent_.front())).absolutePath();
  const QStringList paths = QFileDialog::getOpenFileNames(
      this, tr("Open pictures"), folder,
      tr("Pictures (*.bmp *.ico *.jpg *.jpeg *.png *.tga *.tif *.tiff *.gif);;All files (*)"));
  // A cancelled dialog gives an empty list, which OpenFiles ignores.
  OpenFiles(paths);
}

void StudioWindow::Save() {
  if (!model_.up_to_date()) return;  // the output is being made for the newest options
  // No files can mean no picture or options that give no output; the message tells which.
  if (model_.files().empty()) {
    QMessageBox::information(this, tr("Nothing to save"),
                             model_.loaded() ? ProblemText() : tr("Open a picture first."));
    return;
  }
  const QString last = settings_.value("window/save_folder", QDir::homePath()).toString();
  QString target;
  if (model_.options().sketch) {
    target = QFileDialog::getExistingDirectory(this, tr("Folder for the sketch folder demo_graphics"), last);
    if (target.isEmpty()) return;
    // A folder dialog knows nothing of the files to be written, so the question about replacing
    // them has to be asked here.
    const auto existing = model_.ExistingSavePaths(ToUtf8(target));
    if (!existing.empty()) {
      QStringList names;
      for (const std::string& path : existing) names << FromUtf8(path);
      QString question = tr("These files exist already:\n%1\n\nReplace them?").arg(names.join('\n'));
      // Edits made by hand cannot be generated again, so they get a sentence of their own.
      if (model_.SketchEditedByHand(ToUtf8(target))) {
        question += "\n\n" + tr("The sketch demo_graphics.ino was edited by hand: replacing it loses those edits.");
      }
      // No is the default button, so pressing Enter by habit replaces nothing.
      const auto answer = QMessageBox::question(this, tr("Replace the sketch?"), question,
                                                QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
      if (answer != QMessageBox::Yes) return;
    }
    // The folder is remembered once the choice is settled and before writing, so it is offered
    // again even after a save that fails. The other branch keeps the folder of the file, so both
    // kinds of save share one starting place.
    settings_.setValue("window/save_folder", target);
  } else {
    // Qt's save dialog asks before it replaces an existing file.
    target = QFileDialog::getSaveFileName(this, tr("Save"), last + "/" + FromUtf8(model_.SuggestedSaveName()));
    if (target.isEmpty()) return;
    settings_.setValue("window/save_folder", QFileInfo(target).absolutePath());
  }
  // The dialogs above run an event loop of their own, so a load or a render can end while they are
  // open. The model's answer is therefore looked at again here, and not just its state from
  // before.
  const output::WriteResult result = model_.Save(ToUtf8(target));
  if (result.status == output::WriteResult::Status::kNoPicture) return;
  if (result.ok()) {
    QStringList names;
    for (const std::string& path : result.written) names << FromUtf8(path);
    statusBar()->showMessage(tr("Saved %1").arg(names.join(tr(" and "))), 10000);
    return;
  }
  // Takes away an earlier "Saved" message, which would contradict the warning.
  statusBar()->clearMessage();
  QMessageBox::warning(this, tr("Not saved"), SaveFailureText(result));
}

void StudioWindow::CopyCode() {
  // Code from before the latest change is not copied, just as Save does not write it.
  if (model_.code_text().empty() || !model_.up_to_date()) return;
  QApplication::clipboard()->setText(FromUtf8(model_.code_text()));
  statusBar()->showMessage(CopiedText(), 5000);
}

// Kept in one place because ShowModel compares the status bar with this text to recognise the
// message and clear it.
QString StudioWindow::CopiedText() { return tr("The code is on the clipboard"); }

void StudioWindow::TogglePlay() {
  // The state is read back from the model after it is set, so the button and the timer follow what
  // the model made of the request.
  model_.SetPlaying(!model_.playing());
  play_->setText(model_.playing() ? tr("&Pause") : tr("&Play"));
  if (model_.playing()) {
    // Started afresh, so that the time spent paused does not count towards the frame.
    play_clock_.start();
    play_timer_.start(model_.MsUntilNextFrame());
  } else {
    play_timer_.stop();
  }
}

void StudioWindow::PlayStep() {
  // The time that really passed is given to the model, not the time asked for, as timers can fire
  // late. If a 100 ms frame's timer fires after 108 ms, Tick gets 108. Restarting the clock in the
  // same call loses no time between steps.
  const auto elapsed = static_cast<int>(play_clock_.restart());
  if (model_.Tick(elapsed)) {
    // Moving the strip's selection would otherwise come back through the handler as a choice by
    // the user and select the frame a second time.
    showing_ = true;
    frame_strip_->setCurrentRow(model_.current_frame());
    showing_ = false;
    ShowPicture();
    ShowPreview();
  }
  // At least 1 ms, because a timer of 0 fires on every turn of the event loop and would keep it
  // spinning.
  if (model_.playing()) play_timer_.start(std::max(1, model_.MsUntilNextFrame()));
}

void StudioWindow::AddRecent(const QStringList& paths) {
  // Each path goes to the front, so the list is walked backwards to keep its order: with c
  // remembered, opening a and b puts in b, then a, and gives a, b, c.
  for (auto it = paths.rbegin(); it != paths.rend(); ++it) recent_ = WithRecentFile(recent_, ToUtf8(*it));
  QtSettingsStore store(settings_);
  // Written at once and not just at closing, so the list is kept even if the window never closes
  // normally.
  WriteRecentFiles(recent_, store);
  UpdateRecentMenu();
}

void StudioWindow::UpdateRecentMenu() {
  recent_menu_->clear();
  int n = 1;
  for (const std::string& file : recent_) {
    const QString path = FromUtf8(file);
    // The number is the item's key in the menu, as in "&1 photo.png". The list holds at most
    // kMaxRecentFiles, which is 8, so one digit is enough.
    QAction* action = recent_menu_->addAction(tr("&%1 %2").arg(n++).arg(QFileInfo(path).fileName()));
    action->setToolTip(path);
    // The path is captured by value, because opening it changes recent_ and builds this menu
    // again.
    connect(action, &QAction::triggered, this, [this, path] { OpenFiles({path}); });
  }
  recent_menu_->setEnabled(!recent_.empty());
}

void StudioWindow::SetMemoryBudget(std::uint64_t bytes) {
  // The options are copied, changed in one field and set whole, so the others keep their values.
  // Loads begun from now on take the new budget; one already running keeps the number it was
  // given.
  StudioOptions options = model_.options();
  options.memory_budget = bytes;
  model_.SetOptions(options);
  StartRender();
}

void StudioWindow::ReadSettings() {
  QtSettingsStore store(settings_);
  // The options go in first, as ShownLook further down depends on the size and the sketch.
  model_.SetOptions(ReadOptions(store));
  recent_ = ReadRecentFiles(store);
  UpdateRecentMenu();
  // restoreGeometry fails on an empty value, which is what a first start has, and the window then
  // gets a size that suits the screen.
  if (!restoreGeometry(settings_.value("window/geometry").toByteArray())) SizeForScreen();
  main_splitter_->restoreState(settings_.value("window/main_splitter").toByteArray());
  left_splitter_->restoreState(settings_.value("window/left_splitter").toByteArray());
  // A stored zoom that the box does not offer is found at -1, which is raised to 0, the Fit item.
  zoom_->setCurrentIndex(std::max(0, zoom_->findData(settings_.value("view/zoom", 0).toInt())));
  // The controls are not connected yet, so the view has to be told directly; the look and the grid
  // below are handled the same way.
  display_->SetZoom(zoom_->currentData().toInt());
  DisplayLook look = DisplayLook::kWhiteOnBlack;
  // The look set above is just somewhere for the parser to write and is used only if it succeeds.
  // A first start and an unknown word both end at the panel item.
  if (ParseDisplayLook(settings_.value("view/look", kPanelsLookWord).toString().toUtf8().constData(), look)) {
    SelectData(look_, look);
  } else {
    look_->setCurrentIndex(look_->findData(kPanelsLook));
  }
  display_->SetLook(ShownLook());
  grid_->setChecked(settings_.value("view/grid", false).toBool());
  display_->SetGrid(grid_->isChecked());
}

QRect WithinArea(const QRect& window, const QRect& area) {
  // The size is cut down before the position is corrected, so that moving one edge in cannot push
  // the opposite edge out. Take a window of 1260 x 780 at 1500, 100 in an area of 1920 x 1080 at
  // 0, 0: it keeps its size, its right edge of 2759 moves to 1919, and it ends at 660, 100.
  QRect fitted(window.topLeft(), window.size().boundedTo(area.size()));
  if (fitted.right() > area.right()) fitted.moveRight(area.right());
  if (fitted.bottom() > area.bottom()) fitted.moveBottom(area.bottom());
  if (fitted.left() < area.left()) fitted.moveLeft(area.left());
  if (fitted.top() < area.top()) fitted.moveTop(area.top());
  return fitted;
}

// On the first start the window is as large as it likes, within the
// screen's free area with room for a window manager's frame.
void StudioWindow::SizeForScreen() {
  const QScreen* shown_on = screen();
  const QSize wanted(1260, 780);
  // Without a screen to measure, the wanted size is taken as it is.
  if (shown_on == nullptr) {
    resize(wanted);
    return;
  }
  // With a free area of 1366 x 768 the limit is 1350 x 720, so the window becomes 1260 x 720: each
  // side is limited by itself.
  resize(wanted.boundedTo(shown_on->availableGeometry().size() - QSize(16, 48)));
}

// A geometry saved on a larger screen, or on one no longer there, is brought
// within this screen's free area once the window shows.
void StudioWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Done once, at the first show with a screen. Later the window may be hidden and shown again,
  // and by then its place is the user's own choice.
  if (placed_ || screen() == nullptr) return;
  placed_ = true;
  // The frame counts too, as a title bar above the screen's edge could not be grasped. Its size is
  // asked for here and not in ReadSettings, because it is the window system that adds it to a
  // shown window.
  const QRect fitted = WithinArea(frameGeometry(), screen()->availableGeometry());
  if (fitted == frameGeometry()) return;
  // fitted is the outer rectangle, while setGeometry takes the inner one without the frame. With
  // borders of 4 pixels and a title bar of 30, the inner rectangle starts 4 to the right and 30
  // below the outer one. Leaving the frame out would make the window larger by it.
  const QMargins frame(geometry().left() - frameGeometry().left(), geometry().top() - frameGeometry().top(),
                       frameGeometry().right() - geometry().right(), frameGeometry().bottom() - geometry().bottom());
  setGeometry(fitted - frame);
}

// Stores what ReadSettings reads, under the same keys; a key changed in one has to be changed in
// the other, or the value is lost between runs.
void StudioWindow::WriteSettings() {
  QtSettingsStore store(settings_);
  WriteOptions(model_.options(), store);
  WriteRecentFiles(recent_, store);
  settings_.setValue("window/geometry", saveGeometry());
  settings_.setValue("window/main_splitter", main_splitter_->saveState());
  settings_.setValue("window/left_splitter", left_splitter_->saveState());
  settings_.setValue("view/zoom", zoom_->currentData().toInt());
  // The panel item has no DisplayLook behind its -1, so it is tested before DataOf and stored as a
  // word of its own. The stored word is the choice and not the look it led to, so the preview goes
  // on following the display.
  settings_.setValue("view/look", look_->currentData().toInt() == kPanelsLook
                                      ? QString(kPanelsLookWord)
                                      : QString(DisplayLookName(DataOf<DisplayLook>(look_))));
  settings_.setValue("view/grid", grid_->isChecked());
  // Writes the values out now, without waiting for QSettings to do so later by itself.
  settings_.sync();
}

void StudioWindow::closeEvent(QCloseEvent* event) {
  // The Quit action calls close and so comes through here as well.
  WriteSettings();
  event->accept();
}

void StudioWindow::dragEnterEvent(QDragEnterEvent* event) {
  // Accepting the drag is what makes Qt deliver the drop. Whether the URLs are local files is left
  // to dropEvent.
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void StudioWindow::dropEvent(QDropEvent* event) {
  QStringList paths;
  for (const QUrl& url : event->mimeData()->urls()) {
    // Web addresses are passed over, as the loader is given file paths.
    if (url.isLocalFile()) paths << url.toLocalFile();
  }
  if (paths.isEmpty()) return;
  event->acceptProposedAction();
  // Files dropped together go in as one open, so they become the frames of one animation, just as
  // several files chosen in the dialog do.
  OpenFiles(paths);
}

}  // namespace pagebits::studio
