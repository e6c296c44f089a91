// The helper of the end-to-end test that drives a real edition under Xvfb:
//
//   x11_test_tool bmp PATH WIDTH HEIGHT
//       writes a 24-bit test picture (grey ramps and a disc) as a BMP file;
//   x11_test_tool close WINDOW
//       asks the window to close as a window manager's close box does
//       (a WM_DELETE_WINDOW client message);
//   x11_test_tool check-view WINDOW GRAPHICS_C WIDTH HEIGHT
//       looks in the window for a WIDTH x HEIGHT area whose black and white
//       pixels are exactly the page bytes of GRAPHICS_C (up to 2 columns and
//       rows of it may lie beyond the window's edge), and prints where.
//
// Exit code 0 on success, 1 on failure, 2 on wrong usage.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

int WriteBmp(const char* path, int width, int height) {
  if (width <= 0 || height <= 0 || width > 4096 || height > 4096) return 2;
  const int pitch = (3 * width + 3) / 4 * 4;
  const auto image_size = static_cast<std::uint32_t>(pitch * height);
  std::vector<std::uint8_t> bmp = {'B', 'M'};
  Put32(bmp, 54 + image_size);
  Put32(bmp, 0);
  Put32(bmp, 54);
  Put32(bmp, 40);
  Put32(bmp, static_cast<std::uint32_t>(width));
  Put32(bmp, static_cast<std::uint32_t>(height));
  Put16(bmp, 1);
  Put16(bmp, 24);
  for (const std::uint32_t v : {0u, image_size, 2835u, 2835u, 0u, 0u}) Put32(bmp, v);
  for (int row = 0; row < height; ++row) {
    const int y = height - 1 - row;  // bottom-up
    for (int x = 0; x < width; ++x) {
      const int dx = x - width / 2;
      const int dy = y - height / 2;
      const bool disc = 4 * (dx * dx + dy * dy) < height * height / 2;
      const int ramp = 255 * x / width;
      const int red = disc ? 255 - ramp : ramp;
      const int green = 255 * y / height;
      const int blue = (x * 7 + y * 3) & 255;
      bmp.push_back(static_cast<std::uint8_t>(blue));
      bmp.push_back(static_cast<std::uint8_t>(green));
      bmp.push_back(static_cast<std::uint8_t>(red));
    }
    bmp.insert(bmp.end(), static_cast<std::size_t>(pitch - 3 * width), 0);
  }
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bmp.data()), static_cast<std::streamsize>(bmp.size()));
  return out ? 0 : 1;
}

Window ParseWindow(const char* text) { return static_cast<Window>(std::strtoul(text, nullptr, 0)); }

int Close(const char* window_text) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 1;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = ParseWindow(window_text);
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  const Status sent = XSendEvent(display, event.xclient.window, False, NoEventMask, &event);
  XFlush(display);
  XCloseDisplay(display);
  return sent != 0 ? 0 : 1;
}

// The page bytes of a graphics.c: every "0x.." entry in order, byte-count comments left out.
std::vector<int> PageBytes(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<int> bytes;
  std::string line;
  while (std::getline(in, line)) {
    line = line.substr(0, line.find("//"));
    for (std::size_t at = line.find("0x"); at != std::string::npos; at = line.find("0x", at + 2)) {
      bytes.push_back(static_cast<int>(std::strtol(line.substr(at + 2, 2).c_str(), nullptr, 16)));
    }
  }
  return bytes;
}

int CheckView(const char* window_text, const char* graphics, int width, int height) {
  const std::vector<int> bytes = PageBytes(graphics);
  if (width <= 0 || height <= 0 || height % 8 != 0 || bytes.size() != static_cast<std::size_t>(width * height / 8)) {
    std::fprintf(stderr, "%s: %zu page bytes, expected %d\n", graphics, bytes.size(), width * height / 8);
    return 1;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 1;
  XWindowAttributes attributes{};
  const Window window = ParseWindow(window_text);
  if (XGetWindowAttributes(display, window, &attributes) == 0) return 1;
  XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (image == nullptr) return 1;
  const auto lit = [&](int x, int y) { return (bytes[(y / 8) * width + x] >> (y % 8)) & 1; };
  // The view is the picture plus a 2-pixel border, placed at the window's
  // left edge in a window as wide as the picture, so up to 2 columns (and
  // rows) of it may lie beyond the window.
  constexpr int kMayBeCut = 2;
  int result = 1;
  for (int oy = 0; oy + height <= attributes.height + kMayBeCut && result != 0; ++oy) {
    for (int ox = 0; ox + width <= attributes.width + kMayBeCut && result != 0; ++ox) {
      const int shown_width = std::min(width, attributes.width - ox);
      const int shown_height = std::min(height, attributes.height - oy);
      bool match = true;
      for (int y = 0; y < shown_height && match; ++y) {
        for (int x = 0; x < shown_width && match; ++x) {
          const unsigned long pixel = XGetPixel(image, ox + x, oy + y) & 0xFFFFFF;
          match = pixel == (lit(x, y) ? 0xFFFFFFul : 0ul);
        }
      }
      if (match) {
        std::printf("%d %d\n", ox, oy);
        result = 0;
      }
    }
  }
  XDestroyImage(image);
  XCloseDisplay(display);
  if (result != 0) std::fprintf(stderr, "no area of the window shows %s\n", graphics);
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "bmp" && argc == 5) return WriteBmp(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
  if (command == "close" && argc == 3) return Close(argv[2]);
  if (command == "check-view" && argc == 6) return CheckView(argv[2], argv[3], std::atoi(argv[4]), std::atoi(argv[5]));
  std::fprintf(stderr, "usage: x11_test_tool bmp PATH W H | close WINDOW | check-view WINDOW GRAPHICS_C W H\n");
  return 2;
}
