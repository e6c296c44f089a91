// The Win32 binding's windows, run under Wine in an X server: the view shows
// every pixel of its picture exactly, and the window's client area grows by
// the view's border so that every column of the preview shows.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "editions/win32/win32_toolkit.h"
#include "picture/picture.h"

namespace pagebits::editions {
namespace {

// Blue, green, red (and alpha) of pixel (x, y) of the test pictures: black
// and white for the editions' previews, any colour and alpha otherwise.
struct Pattern {
  bool black_and_white;
  std::uint8_t Channel(int x, int y, int c) const {
    if (black_and_white) return ((x * 3 + y * 5) % 7 < 3) ? 255 : 0;
    return static_cast<std::uint8_t>((x * 37 + y * 91 + c * 53) % 256);
  }
};

std::unique_ptr<picture::Picture> PatternPicture(int width, int height, int bits, Pattern pattern) {
  auto picture = picture::Picture::Create(width, height, bits);
  const int step = bits / 8;
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = picture->Row(y);
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < step; ++c) row[x * step + c] = pattern.Channel(x, y, c);
    }
  }
  return picture;
}

SIZE ClientSize(HWND window) {
  RECT rect{};
  ::GetClientRect(window, &rect);
  return {rect.right, rect.bottom};
}

void PumpMessages() {
  MSG message{};
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
}

TEST(Win32ViewTest, EveryPixelShowsAsThePictureHoldsIt) {
  const struct {
    int width;
    int height;
    int bits;
    Pattern pattern;
  } kCases[] = {
      {128, 64, 24, {true}}, {84, 48, 24, {true}}, {1, 1, 24, {false}},
      {7, 3, 24, {false}},   {9, 5, 32, {false}},  {33, 13, 32, {true}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " " + std::to_string(c.bits));
    const auto picture = PatternPicture(c.width, c.height, c.bits, c.pattern);
    Win32Toolkit toolkit;
    toolkit.OpenWindow(kMainWindow, 300, 200, "view");
    ASSERT_NE(toolkit.window(), nullptr);
    toolkit.CreateImageView(kPreviewView, {10, 20, c.width, c.height});
    toolkit.SetViewPicture(kPreviewView, picture.get());
    HWND view = toolkit.control(kPreviewView);
    ASSERT_NE(view, nullptr);
    const SIZE shown = ClientSize(view);
    EXPECT_EQ(shown.cx, c.width);
    EXPECT_EQ(shown.cy, c.height);
    ::UpdateWindow(view);
    PumpMessages();

    HDC dc = ::GetDC(view);
    int wrong = 0;
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        // Alpha is not a colour: a 32-bit pixel shows its colour bytes whatever its alpha.
        const COLORREF expected = RGB(c.pattern.Channel(x, y, 2), c.pattern.Channel(x, y, 1), c.pattern.Channel(x, y, 0));
        const COLORREF got = ::GetPixel(dc, x, y);
        if (got != expected && wrong++ < 5) {
          ADD_FAILURE() << "pixel (" << x << ", " << y << ") shows " << std::hex << got << ", expected " << expected;
        }
      }
    }
    ::ReleaseDC(view, dc);
    EXPECT_EQ(wrong, 0);
  }
}

TEST(Win32ViewTest, TheClientAreaGrowsByTheViewBorderWhenTheViewWouldNotFit) {
  // The sunken client edge is 2 pixels on each side.
  const struct {
    int client_width;
    ControlBox box;
    int expected_width;
  } kCases[] = {
      {128, {0, 26, 128, 64}, 132},  // the 128x64 edition's window
      {131, {0, 26, 128, 64}, 132},
      {132, {0, 26, 128, 64}, 132},  // already room: unchanged
      {200, {0, 26, 128, 64}, 200},
      {150, {20, 26, 128, 64}, 152},
      {140, {5, 0, 137, 3}, 146},
  };
  // (Narrower windows than these meet the system's smallest window width,
  // which is wider than the 84x48 edition's 88 pixels under Wine.)
  for (const auto& c : kCases) {
    SCOPED_TRACE("client " + std::to_string(c.client_width) + ", view at " + std::to_string(c.box.x) + " of " +
                 std::to_string(c.box.width));
    Win32Toolkit toolkit;
    toolkit.OpenWindow(kMainWindow, c.client_width, 100, "grow");
    ASSERT_NE(toolkit.window(), nullptr);
    toolkit.CreateImageView(kPreviewView, c.box);
    const SIZE client = ClientSize(toolkit.window());
    EXPECT_EQ(client.cx, c.expected_width);
    EXPECT_EQ(client.cy, 100);
    // Still centred across the screen.
    RECT outer{};
    ::GetWindowRect(toolkit.window(), &outer);
    const int screen = ::GetSystemMetrics(SM_CXSCREEN);
    EXPECT_LE(std::abs(outer.left - (screen - outer.right)), 1);
  }
}

}  // namespace
}  // namespace pagebits::editions
