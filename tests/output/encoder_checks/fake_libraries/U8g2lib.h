// Stand-in for U8g2's C++ interface: the full-buffer constructors for SSD1306
// 128x64 and 128x32 over hardware I2C and PCD8544 84x48 over software SPI,
// begin (clears the buffer), clearBuffer, sendBuffer, setDrawColor (0 clears
// a buffer bit, 1 sets it, 2 inverts it; a set bit is a lit pixel on the
// SSD1306 and a dark one on the PCD8544), setBitmapMode (0, the default:
// solid, the 0 bits drawn in the other colour; 1: transparent), drawPixel,
// drawBox, and drawXBM / drawXBMP (rows, bit 0 the leftmost pixel, the 1 bits
// in the draw colour; drawXBMP reads PROGMEM, drawXBM RAM).
#pragma once

#include <stdint.h>

#include "fake_panel.h"

typedef uint8_t u8g2_uint_t;
struct u8g2_cb_t {
  int rotation;
};
static const u8g2_cb_t u8g2_cb_r0 = {0};
#define U8G2_R0 (&u8g2_cb_r0)
#define U8X8_PIN_NONE 255

class U8G2 {
 public:
  U8G2(int width, int height, bool on_is_light) : buffer_(width, height), on_is_light_(on_is_light) {}
  bool begin() {
    clearBuffer();
    return true;
  }
  void clearBuffer() { buffer_.Fill(false); }
  void sendBuffer() { FakeShow(buffer_, on_is_light_); }
  void setDrawColor(uint8_t color) { draw_color_ = color; }
  void setBitmapMode(uint8_t is_transparent) { transparent_ = is_transparent != 0; }
  void drawPixel(u8g2_uint_t x, u8g2_uint_t y) { Draw(x, y, draw_color_); }
  void drawBox(u8g2_uint_t x, u8g2_uint_t y, u8g2_uint_t w, u8g2_uint_t h) {
    for (int j = 0; j < h; ++j) {
      for (int i = 0; i < w; ++i) Draw(x + i, y + j, draw_color_);
    }
  }
  void drawXBM(u8g2_uint_t x, u8g2_uint_t y, u8g2_uint_t w, u8g2_uint_t h, const uint8_t* bitmap) {
    DrawXbmRows(x, y, w, h, bitmap, false);
  }
  void drawXBMP(u8g2_uint_t x, u8g2_uint_t y, u8g2_uint_t w, u8g2_uint_t h, const uint8_t* bitmap) {
    DrawXbmRows(x, y, w, h, bitmap, true);
  }

 private:
  void Draw(int x, int y, uint8_t color) { buffer_.Set(x, y, color == 2 ? !buffer_.On(x, y) : color != 0); }
  void DrawXbmRows(int x, int y, int w, int h, const uint8_t* bitmap, bool flash) {
    const int byte_width = (w + 7) / 8;
    for (int j = 0; j < h; ++j) {
      for (int i = 0; i < w; ++i) {
        const uint8_t* at = bitmap + j * byte_width + i / 8;
        const uint8_t byte = flash ? pgm_read_byte(at) : FakeReadRam(at);
        if ((byte >> (i % 8)) & 1) {
          Draw(x + i, y + j, draw_color_);
        } else if (!transparent_) {
          Draw(x + i, y + j, draw_color_ == 0 ? 1 : 0);
        }
      }
    }
  }

  FakeBuffer buffer_;
  bool on_is_light_;
  uint8_t draw_color_ = 1;
  bool transparent_ = false;
};

class U8G2_SSD1306_128X64_NONAME_F_HW_I2C : public U8G2 {
 public:
  U8G2_SSD1306_128X64_NONAME_F_HW_I2C(const u8g2_cb_t* rotation, uint8_t reset = U8X8_PIN_NONE,
                                      uint8_t clock = U8X8_PIN_NONE, uint8_t data = U8X8_PIN_NONE)
      : U8G2(128, 64, true) {
    (void)rotation, (void)reset, (void)clock, (void)data;
  }
};

class U8G2_SSD1306_128X32_UNIVISION_F_HW_I2C : public U8G2 {
 public:
  U8G2_SSD1306_128X32_UNIVISION_F_HW_I2C(const u8g2_cb_t* rotation, uint8_t reset = U8X8_PIN_NONE,
                                         uint8_t clock = U8X8_PIN_NONE, uint8_t data = U8X8_PIN_NONE)
      : U8G2(128, 32, true) {
    (void)rotation, (void)reset, (void)clock, (void)data;
  }
};

class U8G2_PCD8544_84X48_F_4W_SW_SPI : public U8G2 {
 public:
  U8G2_PCD8544_84X48_F_4W_SW_SPI(const u8g2_cb_t* rotation, uint8_t clock, uint8_t data, uint8_t cs, uint8_t dc,
                                 uint8_t reset = U8X8_PIN_NONE)
      : U8G2(84, 48, false) {
    (void)rotation, (void)clock, (void)data, (void)cs, (void)dc, (void)reset;
  }
};
