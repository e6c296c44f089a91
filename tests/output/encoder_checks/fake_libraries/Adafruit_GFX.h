// Stand-in for Adafruit_GFX: drawPixel with the colour as the buffer bit
// (Adafruit's monochrome drivers: 1 sets a pixel, 0 clears it, 2 inverts),
// and the four drawBitmap calls as the library documents them: rows from the
// top, bit 7 the leftmost pixel; with one colour the 0 bits are left as they
// are, with a background colour they are drawn in it; the const uint8_t[] form
// reads PROGMEM (pgm_read_byte), the uint8_t* form RAM.
#pragma once

#include <stdint.h>

#include "fake_panel.h"

class Adafruit_GFX {
 public:
  Adafruit_GFX(int16_t w, int16_t h) : buffer_(w, h) {}
  void drawPixel(int16_t x, int16_t y, uint16_t color) {
    buffer_.Set(x, y, color == 2 ? !buffer_.On(x, y) : color != 0);
  }
  void drawBitmap(int16_t x, int16_t y, const uint8_t bitmap[], int16_t w, int16_t h, uint16_t color) {
    DrawRows(x, y, bitmap, w, h, color, -1, true);
  }
  void drawBitmap(int16_t x, int16_t y, const uint8_t bitmap[], int16_t w, int16_t h, uint16_t color, uint16_t bg) {
    DrawRows(x, y, bitmap, w, h, color, bg, true);
  }
  void drawBitmap(int16_t x, int16_t y, uint8_t* bitmap, int16_t w, int16_t h, uint16_t color) {
    DrawRows(x, y, bitmap, w, h, color, -1, false);
  }
  void drawBitmap(int16_t x, int16_t y, uint8_t* bitmap, int16_t w, int16_t h, uint16_t color, uint16_t bg) {
    DrawRows(x, y, bitmap, w, h, color, bg, false);
  }
  int16_t width() const { return static_cast<int16_t>(buffer_.width()); }
  int16_t height() const { return static_cast<int16_t>(buffer_.height()); }

 protected:
  FakeBuffer buffer_;

 private:
  // `bg` below 0: the 0 bits are not drawn.
  void DrawRows(int16_t x, int16_t y, const uint8_t* bitmap, int16_t w, int16_t h, uint16_t color, int32_t bg,
                bool flash) {
    const int16_t byte_width = static_cast<int16_t>((w + 7) / 8);
    for (int16_t j = 0; j < h; ++j) {
      uint8_t byte = 0;
      for (int16_t i = 0; i < w; ++i) {
        if (i & 7) {
          byte = static_cast<uint8_t>(byte << 1);
        } else {
          const uint8_t* at = bitmap + j * byte_width + i / 8;
          byte = flash ? pgm_read_byte(at) : FakeReadRam(at);
        }
        if (byte & 0x80) {
          drawPixel(static_cast<int16_t>(x + i), static_cast<int16_t>(y + j), color);
        } else if (bg >= 0) {
          drawPixel(static_cast<int16_t>(x + i), static_cast<int16_t>(y + j), static_cast<uint16_t>(bg));
        }
      }
    }
  }
};
