// What the stand-in libraries draw into and read from, as on an AVR board:
// a display controller's memory of one bit a pixel (a set bit an "on" pixel:
// lit on an OLED, dark on an LCD), sent to the panel by the library's
// display/update/sendBuffer call, and the drawn arrays read either through
// pgm_read_byte, from flash (PROGMEM), or plainly, from RAM. Built for the
// Arduino AVR core the reads are the real ones; built for the host against
// ../host_arduino/ they check that each read finds its array where the call
// expects it, and the panel keeps every picture sent to it.
#pragma once

#include <avr/pgmspace.h>
#include <stdint.h>

class FakeBuffer {
 public:
  static const int kMaxPixels = 128 * 64;

  FakeBuffer(int width, int height) : width_(width), height_(height) { Fill(false); }
  int width() const { return width_; }
  int height() const { return height_; }
  void Fill(bool on) {
    for (int i = 0; i < kMaxPixels / 8; ++i) bits_[i] = on ? 0xFF : 0x00;
  }
  // Pixels outside the display are not drawn, as the libraries clip.
  void Set(int x, int y, bool on) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    const int i = y * width_ + x;
    if (on) {
      bits_[i / 8] = static_cast<uint8_t>(bits_[i / 8] | (1 << (i % 8)));
    } else {
      bits_[i / 8] = static_cast<uint8_t>(bits_[i / 8] & ~(1 << (i % 8)));
    }
  }
  bool On(int x, int y) const {
    const int i = y * width_ + x;
    return ((bits_[i / 8] >> (i % 8)) & 1) != 0;
  }

 private:
  int width_;
  int height_;
  uint8_t bits_[kMaxPixels / 8];
};

// Sends the buffer to the panel; `on_is_light`: an OLED (an on pixel glows)
// or an LCD (an on pixel is dark).
void FakeShow(const FakeBuffer& buffer, bool on_is_light);

#if defined(__AVR__)
inline uint8_t FakeReadRam(const uint8_t* address) { return *address; }
#else
// A plain read of an array byte; on an AVR board a PROGMEM address read so gives another byte.
uint8_t FakeReadRam(const uint8_t* address);
#endif
