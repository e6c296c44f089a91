// Stand-in for Adafruit_GFX: the drawBitmap calls as the library documents
// them (rows from the top, bit 7 the leftmost pixel; the const form reads
// PROGMEM on AVR, the other RAM).
#pragma once

#include <stdint.h>

#include "fake_call.h"

class Adafruit_GFX {
 public:
  Adafruit_GFX(int16_t w, int16_t h) : width_(w), height_(h) {}
  void drawBitmap(int16_t x, int16_t y, const uint8_t bitmap[], int16_t w, int16_t h, uint16_t color) {
    (void)x, (void)y, (void)w, (void)h, (void)color;
    FakeDraw(bitmap);
  }
  void drawBitmap(int16_t x, int16_t y, uint8_t* bitmap, int16_t w, int16_t h, uint16_t color) {
    (void)x, (void)y, (void)w, (void)h, (void)color;
    FakeDraw(bitmap);
  }
  int16_t width() const { return width_; }
  int16_t height() const { return height_; }

 private:
  int16_t width_;
  int16_t height_;
};
