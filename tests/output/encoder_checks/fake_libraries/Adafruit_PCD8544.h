// Stand-in for Adafruit_PCD8544 (Nokia 5110, 84x48): software SPI constructor
// (SCLK, DIN, DC, CS, RST), begin(contrast, bias) (the buffer holds the
// library's splash then), clearDisplay (every pixel WHITE, that is clear),
// display. BLACK (1) is a dark pixel, WHITE (0) a clear one.
#pragma once

#include <stdint.h>

#include "Adafruit_GFX.h"

#define BLACK 1
#define WHITE 0
#define LCDWIDTH 84
#define LCDHEIGHT 48

class Adafruit_PCD8544 : public Adafruit_GFX {
 public:
  Adafruit_PCD8544(int8_t sclk_pin, int8_t din_pin, int8_t dc_pin, int8_t cs_pin, int8_t rst_pin)
      : Adafruit_GFX(LCDWIDTH, LCDHEIGHT) {
    (void)sclk_pin, (void)din_pin, (void)dc_pin, (void)cs_pin, (void)rst_pin;
  }
  bool begin(uint8_t contrast = 40, uint8_t bias = 0x04) {
    (void)contrast, (void)bias;
    buffer_.Fill(true);
    return true;
  }
  void setContrast(uint8_t value) { (void)value; }
  void clearDisplay() { buffer_.Fill(false); }
  void display() { FakeShow(buffer_, false); }
};
