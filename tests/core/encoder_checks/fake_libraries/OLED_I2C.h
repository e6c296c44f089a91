// Stand-in for OLED_I2C (SSD1306 128x64 over I2C), declaring the calls as its
// manual gives them: OLED(data pin, clock pin, reset pin), begin, clrScr,
// drawBitmap(x, y, bitmap in page bytes, width, height), update.
#pragma once

#include <stdint.h>

#include "fake_call.h"

#define RST_NOT_IN_USE 255
// print()'s alignments.
#define LEFT 0
#define RIGHT 9999
#define CENTER 9998

class OLED {
 public:
  OLED(uint8_t data_pin, uint8_t sclk_pin, uint8_t rst_pin = RST_NOT_IN_USE) {
    (void)data_pin, (void)sclk_pin, (void)rst_pin;
  }
  void begin() {}
  void update() {}
  void clrScr() {}
  void drawBitmap(int x, int y, uint8_t* bitmap, int sx, int sy) {
    (void)x, (void)y, (void)sx, (void)sy;
    FakeDraw(bitmap);
  }
};
