/*
 * Implements the toolkit interface on plain Win32 windows and common controls, turning window
 * messages into queued events. WaitForEvent pumps the thread's messages; the window procedures
 * find their toolkit through the window's user data, and the handlers post events that end the
 * wait. OpenWindow must come first, since toolbar, slider and view creation do nothing without a
 * window. Controls are looked up by id in one shared map, and calls for an unknown id do nothing
 * or give zero. CloseWindow resets all of this, so a toolkit can open another window afterwards.
 */
#include "editions/win32/win32_toolkit.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>

#include <algorithm>
#include <array>
#include <utility>

#include "platform/wide_text.h"

namespace pagebits::editions {

namespace {

using platform::Utf8FromWide;
using platform::WideFromUtf8;

constexpr wchar_t kWindowClass[] = L"PagebitsMainWindow";
constexpr wchar_t kViewClass[] = L"PagebitsImageView";
// No sizing frame and no minimise or maximise box. WS_VISIBLE is absent too, so the window stays
// hidden until OpenWindow has centred it. WS_CLIPCHILDREN keeps the window's background from being
// painted over its controls.
constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
// Makes the system send WM_DROPFILES when files are dropped on the window.
constexpr DWORD kWindowExStyle = WS_EX_ACCEPTFILES;
// Toolbar buttons and their accelerators carry the command plus this, so
// that they never meet the dialog-style ids 1 and 2.
constexpr int kButtonIdBase = 100;
// Child-window ids of the controls: the control id plus this.
constexpr int kControlIdBase = 1000;
// A wide path buffer: the longest path the wide functions take.
constexpr DWORD kPathBuffer = 32768;

int ButtonId(int command) { return kButtonIdBase + command; }

// Window classes belong to the process, not to one toolkit, so a class that an earlier toolkit
// registered is left as it is. The procedures are shared as well; each window carries its own
// toolkit pointer.
void RegisterClasses(HINSTANCE instance, WNDPROC window_procedure, WNDPROC view_procedure) {
  WNDCLASSEXW window_class{};
  if (::GetClassInfoExW(instance, kWindowClass, &window_class) == 0) {
    window_class.cbSize = sizeof(window_class);
    window_class.lpfnWndProc = window_procedure;
    window_class.hInstance = instance;
    window_class.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    window_class.hIcon = ::LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
    // A system colour used as a class brush is passed as its index plus one, because a null brush
    // means no background.
    window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    window_class.lpszClassName = kWindowClass;
    ::RegisterClassExW(&window_class);
  }
  WNDCLASSEXW view_class{};
  if (::GetClassInfoExW(instance, kViewClass, &view_class) == 0) {
    view_class.cbSize = sizeof(view_class);
    // Without this style the view would receive a second WM_LBUTTONDOWN instead of
    // WM_LBUTTONDBLCLK.
    view_class.style = CS_DBLCLKS;
    view_class.lpfnWndProc = view_procedure;
    view_class.hInstance = instance;
    view_class.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    view_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    view_class.lpszClassName = kViewClass;
    ::RegisterClassExW(&view_class);
  }
}

// The outer size of a window of this style with the given client size.
SIZE OuterSize(int client_width, int client_height) {
  RECT rect{0, 0, client_width, client_height};
  ::AdjustWindowRectEx(&rect, kWindowStyle, FALSE, kWindowExStyle);
  // The adjusted left and top are negative, as the frame extends outside the client origin, so the
  // size is a difference and not just right and bottom.
  return {rect.right - rect.left, rect.bottom - rect.top};
}

// Centres `window` on the primary screen by its actual outer size (the
// system may have made it wider than asked), cut to the screen.
void CentreWindow(HWND window) {
  RECT outer{};
  ::GetWindowRect(window, &outer);
  const int width = outer.right - outer.left;
  const int height = outer.bottom - outer.top;
  const int screen_width = ::GetSystemMetrics(SM_CXSCREEN);
  const int screen_height = ::GetSystemMetrics(SM_CYSCREEN);
  // Limiting the width to the screen keeps x from going negative: on a 1920-pixel screen a
  // 400-pixel window starts at 760, a 2400-pixel one at 0.
  const int x = (screen_width - std::min(width, screen_width)) / 2;
  const int y = (screen_height - std::min(height, screen_height)) / 2;
  ::SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

// Turns "description|pattern|..." into the dialog's form, where every part ends in a zero
// character and one more zero ends the list. "Images|*.bmp|All" has three parts, so "All" is
// dropped and the result is Images, zero, *.bmp, zero, zero. An empty filter gives a single zero.
std::wstring Win32FileFilter(std::string_view filter) {
  std::wstring result;
  std::size_t parts = 0;
  std::size_t start = 0;
  // The test is "<=" so that an empty part at the very end is counted too: "a|b|" has three parts.
  // The last part sets start to size + 1, which ends the loop.
  while (start <= filter.size()) {
    std::size_t end = filter.find('|', start);
    if (end == std::string_view::npos) end = filter.size();
    result += WideFromUtf8(filter.substr(start, end - start));
    result += L'\0';
    ++parts;
    start = end + 1;
  }
  // Descriptions and patterns come in pairs; a description without its pattern is left out.
  if (parts % 2 == 1) {
    // Removes the odd part's own terminator first, so that the search finds the zero that ends the
    // part before it. With no such zero the odd part was the only one and nothing remains.
    result.pop_back();
    const std::size_t previous = result.find_last_of(L'\0');
    result.resize(previous == std::wstring::npos ? 0 : previous + 1);
  }
  result += L'\0';
  return result;
}

// Describes the picture's memory to GDI as an uncompressed bitmap. The image size field stays
// zero, which BI_RGB permits.
BITMAPINFOHEADER Win32ViewHeader(const picture::Picture& picture) {
  BITMAPINFOHEADER header{};
  header.biSize = sizeof(BITMAPINFOHEADER);
  header.biWidth = picture.width();
  header.biHeight = picture.height();  // positive: bottom-up, as the picture's memory
  header.biPlanes = 1;
  header.biBitCount = static_cast<WORD>(picture.bits_per_pixel());
  header.biCompression = BI_RGB;
  return header;
}

// The common controls must be initialised before the toolbar, trackbar and tooltip windows can be
// created from their classes.
Win32Toolkit::Win32Toolkit(HINSTANCE instance) : instance_(instance) {
  INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_BAR_CLASSES | ICC_WIN95_CLASSES};
  ::InitCommonControlsEx(&controls);
  RegisterClasses(instance_, WindowProcedure, ViewProcedure);
}

Win32Toolkit::~Win32Toolkit() { CloseWindow(); }

// Null for an id that has no control; callers take that as nothing to do.
HWND Win32Toolkit::control(int id) const {
  const auto found = controls_.find(id);
  return found == controls_.end() ? nullptr : found->second;
}

// The reverse lookup, from a window handle in a message to the control id. It gives -1 for an
// unknown handle, which includes a view still inside its own CreateWindowExW, as it enters
// controls_ only afterwards.
int Win32Toolkit::ControlId(HWND child) const {
  for (const auto& [id, handle] : controls_) {
    if (handle == child) return id;
  }
  return -1;
}

// Any earlier window is closed first, so one toolkit has at most one. If creation fails, window_
// stays null and the later calls that need it return early.
void Win32Toolkit::OpenWindow(int window, int client_width, int client_height, std::string_view title) {
  CloseWindow();
  window_id_ = window;
  const SIZE outer = OuterSize(client_width, client_height);
  // Passing `this` as the creation parameter is how WindowProcedure learns which toolkit owns the
  // window.
  window_ = ::CreateWindowExW(kWindowExStyle, kWindowClass, WideFromUtf8(title).c_str(), kWindowStyle, 0, 0, outer.cx,
                              outer.cy, nullptr, nullptr, instance_, this);
  if (window_ == nullptr) return;
  CentreWindow(window_);

  // FVIRTKEY makes the letters key codes, so Ctrl+O and Ctrl+S work whatever the Caps Lock state.
  // They send the same ids as the toolbar buttons and so end in OnCommand.
  const std::array<ACCEL, 2> keys = {{
      {FVIRTKEY | FCONTROL, 'O', static_cast<WORD>(ButtonId(kOpenCommand))},
      {FVIRTKEY | FCONTROL, 'S', static_cast<WORD>(ButtonId(kSaveCommand))},
  }};
  accelerators_ = ::CreateAcceleratorTableW(const_cast<ACCEL*>(keys.data()), static_cast<int>(keys.size()));

  // One tooltip window serves all controls that SetControlTooltip registers. The main window owns
  // it, so it is destroyed along with that window.
  tooltip_ = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window_, nullptr, instance_, nullptr);
  ::ShowWindow(window_, SW_SHOWNORMAL);
  ::UpdateWindow(window_);
}

// Can be called with nothing open, and twice in a row, because every handle is null afterwards.
// drop_serial_ is not reset, so drop serials keep rising from one window to the next.
void Win32Toolkit::CloseWindow() {
  if (window_ != nullptr) {
    // Nothing the destruction sends may reach a half-released toolkit.
    ::SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    // The views hold the toolkit pointer as well; with it cleared, their last messages go to the
    // default procedure.
    for (const auto& [id, handle] : controls_) ::SetWindowLongPtrW(handle, GWLP_USERDATA, 0);
    ::DestroyWindow(window_);
  }
  // An accelerator table belongs to no window, so destroying the window does not free it.
  if (accelerators_ != nullptr) ::DestroyAcceleratorTable(accelerators_);
  window_ = nullptr;
  toolbar_ = nullptr;
  tooltip_ = nullptr;
  accelerators_ = nullptr;
  button_tooltips_.clear();
  control_tooltips_.clear();
  controls_.clear();
  views_.clear();
  // Input that was still waiting for the old window must not be delivered to the next one.
  queue_.Clear();
  dropped_files_.clear();
}

void Win32Toolkit::SetTitle(std::string_view title) {
  if (window_ != nullptr) ::SetWindowTextW(window_, WideFromUtf8(title).c_str());
}

void Win32Toolkit::CreateToolbar() {
  if (window_ == nullptr) return;
  // Position and size are zero because CCS_TOP and TB_AUTOSIZE let the toolbar size itself. The
  // structure size must be sent before any button is added, and the bitmap size before any bitmap.
  toolbar_ = ::CreateWindowExW(0, TOOLBARCLASSNAMEW, nullptr,
                               WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | CCS_TOP, 0, 0, 0, 0, window_,
                               nullptr, instance_, nullptr);
  ::SendMessageW(toolbar_, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  ::SendMessageW(toolbar_, TB_SETBITMAPSIZE, 0, MAKELPARAM(16, 16));
  // The system's own images for open and save.
  TBADDBITMAP images{HINST_COMMCTRL, IDB_STD_SMALL_COLOR};
  // The index of the first added image; the STD_ constants count from it.
  standard_images_ = static_cast<int>(::SendMessageW(toolbar_, TB_ADDBITMAP, 0, reinterpret_cast<LPARAM>(&images)));
  ::SendMessageW(toolbar_, TB_AUTOSIZE, 0, 0);
}

// Each added button is followed by TB_AUTOSIZE, so ToolbarHeight is right for placing controls
// below the bar as soon as the buttons are in.
void Win32Toolkit::AddStandardButton(int command, StandardImage image) {
  if (toolbar_ == nullptr) return;
  TBBUTTON button{};
  button.iBitmap = standard_images_ + (image == StandardImage::kOpenFile ? STD_FILEOPEN : STD_FILESAVE);
  // This id comes back in WM_COMMAND and in the tooltip request, so both are matched against
  // ButtonId and not the bare command.
  button.idCommand = ButtonId(command);
  button.fsState = TBSTATE_ENABLED;
  button.fsStyle = BTNS_BUTTON;
  ::SendMessageW(toolbar_, TB_ADDBUTTONSW, 1, reinterpret_cast<LPARAM>(&button));
  ::SendMessageW(toolbar_, TB_AUTOSIZE, 0, 0);
}

void Win32Toolkit::AddSeparator() {
  if (toolbar_ == nullptr) return;
  TBBUTTON separator{};
  separator.fsStyle = BTNS_SEP;
  ::SendMessageW(toolbar_, TB_ADDBUTTONSW, 1, reinterpret_cast<LPARAM>(&separator));
  ::SendMessageW(toolbar_, TB_AUTOSIZE, 0, 0);
}

// Only stores the text; the toolbar asks for it through OnToolTipText when it is about to show.
// This therefore works before the button exists.
void Win32Toolkit::SetButtonTooltip(int command, std::string_view text) {
  button_tooltips_[ButtonId(command)] = WideFromUtf8(text);
}

void Win32Toolkit::EnableButton(int command, bool enabled) {
  if (toolbar_ != nullptr) ::SendMessageW(toolbar_, TB_ENABLEBUTTON, ButtonId(command), MAKELPARAM(enabled, 0));
}

int Win32Toolkit::ToolbarHeight() const {
  if (toolbar_ == nullptr) return 0;
  RECT rect{};
  ::GetWindowRect(toolbar_, &rect);
  return rect.bottom - rect.top;
}

// The range is set without redrawing for the minimum and with redrawing for the maximum, so the
// slider is drawn once with both ends in place. A page step is a fifth of the range, but at least
// 1: 0 to 255 gives 51, while 0 to 3 would give 0 and is raised to 1.
void Win32Toolkit::CreateSlider(int control, ControlBox box, int minimum, int maximum) {
  if (window_ == nullptr) return;
  // Without automatic ticks a trackbar marks only the two ends of its track.
  HWND slider = ::CreateWindowExW(0, TRACKBAR_CLASSW, nullptr, WS_CHILD | WS_VISIBLE | WS_TABSTOP | TBS_HORZ | TBS_BOTTOM,
                                  box.x, box.y, box.width, box.height, window_,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(kControlIdBase + control)), instance_,
                                  nullptr);
  ::SendMessageW(slider, TBM_SETRANGEMIN, FALSE, minimum);
  ::SendMessageW(slider, TBM_SETRANGEMAX, TRUE, maximum);
  ::SendMessageW(slider, TBM_SETLINESIZE, 0, 1);
  ::SendMessageW(slider, TBM_SETPAGESIZE, 0, std::max(1, (maximum - minimum) / 5));
  controls_[control] = slider;
}

// TBM_SETPOS sends no WM_HSCROLL, so a position set by the program posts no event.
void Win32Toolkit::SetSliderPosition(int control, int position) {
  if (HWND slider = this->control(control)) ::SendMessageW(slider, TBM_SETPOS, TRUE, position);
}

int Win32Toolkit::SliderPosition(int control) const {
  HWND slider = this->control(control);
  return slider == nullptr ? 0 : static_cast<int>(::SendMessageW(slider, TBM_GETPOS, 0, 0));
}

// Registers the control's window with the shared tooltip. TTF_IDISHWND says that uId is a window
// handle, and TTF_SUBCLASS lets the tooltip watch that window's mouse messages itself.
void Win32Toolkit::SetControlTooltip(int control, std::string_view text) {
  HWND child = this->control(control);
  if (child == nullptr || tooltip_ == nullptr) return;
  // The converted text is kept in the map, so the pointer given to the tooltip does not refer to a
  // temporary.
  std::wstring& stored = control_tooltips_[control];
  stored = WideFromUtf8(text);
  TOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = window_;
  tool.uId = reinterpret_cast<UINT_PTR>(child);
  // The tool is removed and added again below, so a second call for a control replaces its text;
  // on the first call the removal finds nothing.
  tool.lpszText = stored.data();
  ::SendMessageW(tooltip_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  ::SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

void Win32Toolkit::EnableControl(int control, bool enabled) {
  HWND child = this->control(control);
  if (child == nullptr) return;
  ::EnableWindow(child, enabled ? TRUE : FALSE);
  // A disabled window cannot hold the keyboard focus, so the slider takes it as soon as it is
  // enabled.
  if (enabled && control == kThresholdSlider) FocusSlider();
}

// The slider takes the keyboard whenever the window has it, as the only
// control that uses keys.
void Win32Toolkit::FocusSlider() {
  HWND slider = control(kThresholdSlider);
  // The check for the active window matters because SetFocus on a child would also activate its
  // parent, pulling it forward from another window of the program.
  if (slider != nullptr && ::IsWindowEnabled(slider) && ::GetActiveWindow() == window_) ::SetFocus(slider);
}

// The width of one side of the view's edge. Adjusting an empty rectangle leaves just the edge, so
// its right side is that width; callers double it for both sides.
int Win32Toolkit::ViewBorder() {
  RECT outer{0, 0, 0, 0};
  ::AdjustWindowRectEx(&outer, WS_CHILD, FALSE, WS_EX_CLIENTEDGE);
  return outer.right;
}

// The view gets `this` as its creation parameter, as the main window does, so that ViewProcedure
// can find the toolkit.
void Win32Toolkit::CreateImageView(int control, ControlBox box) {
  if (window_ == nullptr) return;
  // The client edge is the sunken 2-pixel border.
  HWND view = ::CreateWindowExW(WS_EX_CLIENTEDGE, kViewClass, nullptr, WS_CHILD | WS_VISIBLE, box.x, box.y, box.width,
                                box.height, window_,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(kControlIdBase + control)), instance_,
                                this);
  controls_[control] = view;
  views_[control] = View{};
  // The view shows a picture of its box's size inside its border, so the
  // client area grows by that border, as in the Qt binding; otherwise the
  // rightmost columns of the preview would lie outside the window.
  RECT client{};
  ::GetClientRect(window_, &client);
  // With a 2-pixel border, a 400-wide box at x = 0 needs 404 pixels; a client area of 400 is
  // widened to that, and its height stays.
  const int needed_width = box.x + box.width + 2 * ViewBorder();
  if (needed_width > client.right) {
    const SIZE outer = OuterSize(needed_width, client.bottom);
    ::SetWindowPos(window_, nullptr, 0, 0, outer.cx, outer.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The resize kept the top-left corner, so the wider window has to be centred again.
    CentreWindow(window_);
  }
}

// Keeps only the pointer and draws nothing itself: the drawing happens in PaintView when the next
// WM_PAINT arrives. With a 2-pixel border a 300 by 200 picture makes the view 304 by 204, which
// leaves exactly 300 by 200 inside. The invalidation asks for erasing, so a null picture leaves
// bare background.
void Win32Toolkit::SetViewPicture(int control, const picture::Picture* picture) {
  HWND view = this->control(control);
  const auto found = views_.find(control);
  if (view == nullptr || found == views_.end()) return;
  found->second.picture = picture;
  if (picture != nullptr) {
    const int border = 2 * ViewBorder();
    ::SetWindowPos(view, nullptr, 0, 0, picture->width() + border, picture->height() + border,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  ::InvalidateRect(view, nullptr, TRUE);
}

// BeginPaint and EndPaint run even when there is no picture, because they mark the area as
// painted; otherwise WM_PAINT would keep coming.
void Win32Toolkit::PaintView(HWND view) {
  PAINTSTRUCT paint{};
  HDC dc = ::BeginPaint(view, &paint);
  const int id = ControlId(view);
  const auto found = views_.find(id);
  if (found != views_.end() && found->second.picture != nullptr) {
    const picture::Picture& picture = *found->second.picture;
    BITMAPINFO info{};
    info.bmiHeader = Win32ViewHeader(picture);
    ::SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(picture.width()), static_cast<DWORD>(picture.height()), 0, 0, 0,
                        static_cast<UINT>(picture.height()), picture.bits(), &info, DIB_RGB_COLORS);
  }
  ::EndPaint(view, &paint);
}

// An event already waiting is returned without touching the message queue. Otherwise messages are
// dispatched until a handler posts something; most messages post nothing and the loop goes on.
WindowEvent Win32Toolkit::WaitForEvent() {
  while (queue_.empty()) {
    MSG message{};
    // The null window takes messages for every window of the thread, including the controls and
    // the tooltip. Zero means WM_QUIT and -1 an error; both end the wait with a close request.
    const BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
    if (got == 0 || got == -1) {
      // The thread is told to quit: the same as closing the window.
      Post({EventKind::kCloseRequest, 0, window_id_, 0});
      break;
    }
    if (window_ != nullptr && accelerators_ != nullptr &&
        ::TranslateAcceleratorW(window_, accelerators_, &message) != 0) {
      // A translated key has already been delivered as WM_COMMAND, so it must not be dispatched as
      // a key too.
      continue;
    }
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  return *queue_.Take();
}

// Files leave in the order they were dropped, which is the order of their kFileDrop events, so
// taking one per event keeps the two in step.
std::string Win32Toolkit::TakeDroppedFile() {
  if (dropped_files_.empty()) return {};
  std::string file = std::move(dropped_files_.front());
  dropped_files_.pop_front();
  return file;
}

std::string Win32Toolkit::OpenFileDialog(std::string_view title, std::string_view initial_file,
                                         std::string_view filter, int filter_index) {
  // The buffer serves both ways: it holds the suggested name on entry and the chosen path on
  // return. The copy stops one character short of its size, so a terminating zero remains.
  std::wstring file(kPathBuffer, L'\0');
  const std::wstring initial = WideFromUtf8(initial_file);
  std::copy_n(initial.begin(), std::min<std::size_t>(initial.size(), kPathBuffer - 1), file.begin());
  const std::wstring filters = Win32FileFilter(filter);
  const std::wstring caption = WideFromUtf8(title);
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof(dialog);
  dialog.hwndOwner = window_;
  dialog.lpstrFilter = filters.c_str();
  // The dialog counts filters from 1, so index 0 becomes 1; a negative index also selects the
  // first.
  dialog.nFilterIndex = static_cast<DWORD>(std::max(0, filter_index) + 1);
  dialog.lpstrFile = file.data();
  dialog.nMaxFile = kPathBuffer;
  dialog.lpstrTitle = caption.c_str();
  // A typed name must be in an existing folder; the file itself need not exist.
  dialog.Flags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  // Cancelling and a failed dialog both return zero, and both give empty text.
  if (::GetOpenFileNameW(&dialog) == 0) return {};
  return Utf8FromWide(file.c_str());
}

void Win32Toolkit::ShowMessageBox(std::string_view title, std::string_view text, MessageIcon icon) {
  // "\r\n" is already the line break the message box wants.
  const UINT style = MB_OK | (icon == MessageIcon::kWarning ? MB_ICONWARNING : MB_ICONINFORMATION);
  ::MessageBoxW(window_, WideFromUtf8(text).c_str(), WideFromUtf8(title).c_str(), style);
  // The message box took the keyboard, so it is handed back to the slider.
  FocusSlider();
}

// Maps a button id back to its command, for example 101 to kOpenCommand, for toolbar clicks and
// accelerators alike. Other ids are ignored.
void Win32Toolkit::OnCommand(int id) {
  for (int command : {kOpenCommand, kSaveCommand}) {
    if (id != ButtonId(command)) continue;
    // An accelerator reaches here even for a disabled button, which raises nothing.
    if (toolbar_ == nullptr || ::SendMessageW(toolbar_, TB_ISBUTTONENABLED, id, 0) == 0) return;
    Post({EventKind::kCommand, command, window_id_, 0});
  }
}

void Win32Toolkit::OnDroppedFiles(HDROP drop) {
  // The first file dropped, as the Qt binding takes the first local one.
  const UINT length = ::DragQueryFileW(drop, 0, nullptr, 0);
  // The length excludes the terminating zero, hence the extra character in the buffer, which the
  // resize cuts off again. Ruling out 0xFFFFFFFF also keeps length + 1 from wrapping to 0.
  if (length > 0 && length != 0xFFFFFFFF) {
    std::wstring file(length + 1, L'\0');
    ::DragQueryFileW(drop, 0, file.data(), length + 1);
    file.resize(length);
    dropped_files_.push_back(Utf8FromWide(file));
    // The file is stored before its event is posted, so it is there when the event is taken. The
    // rising serial makes each drop event differ from the last, so the queue does not drop a
    // second one as a repeat.
    Post({EventKind::kFileDrop, ++drop_serial_, window_id_, 0});
  }
  ::DragFinish(drop);
}

// Supplies the text for toolbar buttons only. The flag check comes before the lookup because with
// TTF_IDISHWND idFrom is a window handle, not a button id. False leaves the notification to the
// default procedure.
bool Win32Toolkit::OnToolTipText(NMHDR* header) {
  if (header->code != TTN_GETDISPINFOW) return false;
  auto* info = reinterpret_cast<NMTTDISPINFOW*>(header);
  if ((info->uFlags & TTF_IDISHWND) != 0) return false;
  const auto found = button_tooltips_.find(static_cast<int>(header->idFrom));
  if (found == button_tooltips_.end()) return false;
  // The tooltip gets a pointer into the map's string, which therefore has to stay in place while
  // the tip shows.
  info->lpszText = found->second.data();
  return true;
}

// WM_NCCREATE brings the toolkit pointer and is where it is stored. Messages before it, and those
// after CloseWindow has cleared it, go to the default procedure.
LRESULT CALLBACK Win32Toolkit::WindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* toolkit = reinterpret_cast<Win32Toolkit*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  if (toolkit == nullptr || (toolkit->window_ != nullptr && toolkit->window_ != window)) {
    return ::DefWindowProcW(window, message, wparam, lparam);
  }
  // Messages arrive while CreateWindowExW is still running and has not yet returned the handle,
  // and HandleMessage passes window_ on to the default procedure.
  if (toolkit->window_ == nullptr) toolkit->window_ = window;
  return toolkit->HandleMessage(message, wparam, lparam);
}

LRESULT Win32Toolkit::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CLOSE:
      // Only a request: the program's loop decides.
      Post({EventKind::kCloseRequest, 0, window_id_, 0});
      // Returning without the default procedure matters: that one would destroy the window at
      // once.
      return 0;
    case WM_COMMAND:
      OnCommand(LOWORD(wparam));
      return 0;
    case WM_HSCROLL: {
      // For a trackbar lparam is its window handle. Only the notification code goes into the
      // event; the position is read through SliderPosition.
      const int id = ControlId(reinterpret_cast<HWND>(lparam));
      // The trackbar's notification codes are the slider notifications.
      if (id >= 0) Post({EventKind::kControl, id, window_id_, static_cast<int>(LOWORD(wparam))});
      return 0;
    }
    case WM_NOTIFY:
      if (OnToolTipText(reinterpret_cast<NMHDR*>(lparam))) return 0;
      break;
    case WM_DROPFILES:
      OnDroppedFiles(reinterpret_cast<HDROP>(wparam));
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wparam) != WA_INACTIVE) {
        // The default handling puts the focus on the main window itself, so it has to run before
        // the slider takes the focus.
        const LRESULT result = ::DefWindowProcW(window_, message, wparam, lparam);
        FocusSlider();
        return result;
      }
      break;
    default:
      break;
  }
  return ::DefWindowProcW(window_, message, wparam, lparam);
}

// Unlike WindowProcedure it passes the handle on, since a toolkit can have several views.
LRESULT CALLBACK Win32Toolkit::ViewProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* toolkit = reinterpret_cast<Win32Toolkit*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  if (toolkit == nullptr) return ::DefWindowProcW(window, message, wparam, lparam);
  return toolkit->HandleViewMessage(window, message, wparam, lparam);
}

LRESULT Win32Toolkit::HandleViewMessage(HWND view, UINT message, WPARAM wparam, LPARAM lparam) {
  const int id = ControlId(view);
  switch (message) {
    case WM_PAINT:
      PaintView(view);
      return 0;
    case WM_LBUTTONDOWN:
      if (id >= 0) Post({EventKind::kControl, id, window_id_, kViewClick});
      return 0;
    case WM_LBUTTONDBLCLK:
      // A double click posts two events: the first press has already arrived as WM_LBUTTONDOWN and
      // posted kViewClick.
      if (id >= 0) Post({EventKind::kControl, id, window_id_, kViewDoubleClick});
      return 0;
    case WM_RBUTTONDOWN:
      if (id >= 0) Post({EventKind::kControl, id, window_id_, kViewRightClick});
      return 0;
    default:
      return ::DefWindowProcW(view, message, wparam, lparam);
  }
}

}  // namespace pagebits::editions
