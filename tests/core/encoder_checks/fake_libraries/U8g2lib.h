// Stand-in for U8g2's C++ interface: the full-buffer constructors for SSD1306
// 128x64 and 128x32 over hardware I2C and PCD8544 84x48 over software SPI,
// begin, clearBuffer, drawXBM / drawXBMP (rows, bit 0 the leftmost pixel;
// the P form reads PROGMEM), sendBuffer.
#pragma once

#include <stdint.h>

#include "fake_call.h"

typedef uint8_t u8g2_uint_t;
struct u8g2_cb_t {
  int rotation;
};
static const u8g2_cb_t u8g2_cb_r0 = {0};
#define U8G2_R0 (&u8g2_cb_r0)
#define U8X8_PIN_NONE 255

class U8G2 {
 public:
  bool begin() { return true; }
  void clearBuffer() {}
  void sendBuffer() {}
  void drawXBM(u8g2_uint_t x, u8g2_uint_t y, u8g2_uint_t w, u8g2_uint_t h, const uint8_t* bitmap) {
    (void)x, (void)y, (void)w, (void)h;
    FakeDraw(bitmap);
  }
  void drawXBMP(u8g2_uint_t x, u8g2_uint_t y, u8g2_uint_t w, u8g2_uint_t h, const uint8_t* bitmap) {
    (void)x, (void)y, (void)w, (void)h;
    FakeDraw(bitmap);
  }
};

class U8G2_SSD1306_128X64_NONAME_F_HW_I2C : public U8G2 {
 public:
  U8G2_SSD1306_128X64_NONAME_F_HW_I2C(const u8g2_cb_t* rotation, uint8_t reset = U8X8_PIN_NONE,
                                      uint8_t clock = U8X8_PIN_NONE, uint8_t data = U8X8_PIN_NONE) {
    (void)rotation, (void)reset, (void)clock, (void)data;
  }
};

class U8G2_SSD1306_128X32_UNIVISION_F_HW_I2C : public U8G2 {
 public:
  U8G2_SSD1306_128X32_UNIVISION_F_HW_I2C(const u8g2_cb_t* rotation, uint8_t reset = U8X8_PIN_NONE,
                                         uint8_t clock = U8X8_PIN_NONE, uint8_t data = U8X8_PIN_NONE) {
    (void)rotation, (void)reset, (void)clock, (void)data;
  }
};

class U8G2_PCD8544_84X48_F_4W_SW_SPI : public U8G2 {
 public:
  U8G2_PCD8544_84X48_F_4W_SW_SPI(const u8g2_cb_t* rotation, uint8_t clock, uint8_t data, uint8_t cs, uint8_t dc,
                                 uint8_t reset = U8X8_PIN_NONE) {
    (void)rotation, (void)clock, (void)data, (void)cs, (void)dc, (void)reset;
  }
};
