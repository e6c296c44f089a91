// Stand-in for OLED_I2C (SSD1306 128x64 over I2C), with the calls as its
// manual gives them: OLED(data pin, clock pin, reset pin), begin (clears the
// screen), clrScr, fillScr, setPixel / clrPixel (a set pixel is lit), update,
// and drawBitmap(x, y, bitmap in page bytes, width, height), which sets the
// 1 bits and clears the 0 bits, and on AVR reads the bitmap with pgm_read_byte.
#pragma once

#include <stdint.h>

#include "fake_panel.h"

#define RST_NOT_IN_USE 255
// print()'s alignments.
#define LEFT 0
#define RIGHT 9999
#define CENTER 9998

class OLED {
 public:
  OLED(uint8_t data_pin, uint8_t sclk_pin, uint8_t rst_pin = RST_NOT_IN_USE) : buffer_(128, 64) {
    (void)data_pin, (void)sclk_pin, (void)rst_pin;
  }
  void begin() { clrScr(); }
  void update() { FakeShow(buffer_, true); }
  void clrScr() { buffer_.Fill(false); }
  void fillScr() { buffer_.Fill(true); }
  void setPixel(uint16_t x, uint16_t y) { buffer_.Set(x, y, true); }
  void clrPixel(uint16_t x, uint16_t y) { buffer_.Set(x, y, false); }
  void drawBitmap(int x, int y, uint8_t* bitmap, int sx, int sy) {
    for (int cy = 0; cy < sy; ++cy) {
      for (int cx = 0; cx < sx; ++cx) {
        const uint8_t data = pgm_read_byte(&bitmap[cx + (cy / 8) * sx]);
        buffer_.Set(x + cx, y + cy, ((data >> (cy % 8)) & 1) != 0);
      }
    }
  }

 private:
  FakeBuffer buffer_;
};
