// Stand-in for Adafruit_SSD1306: constructor (width, height, TwoWire*, reset
// pin), begin(vcc source, I2C address) (the buffer holds the library's splash
// then), clearDisplay (every pixel off, black), display. SSD1306_WHITE (1) is
// a lit pixel.
#pragma once

#include <stdint.h>

#include "Adafruit_GFX.h"
#include "Wire.h"

#define SSD1306_BLACK 0
#define SSD1306_WHITE 1
#define SSD1306_INVERSE 2
#define SSD1306_EXTERNALVCC 0x01
#define SSD1306_SWITCHCAPVCC 0x02
// The older colour names the library keeps.
#define BLACK SSD1306_BLACK
#define WHITE SSD1306_WHITE
#define INVERSE SSD1306_INVERSE

class Adafruit_SSD1306 : public Adafruit_GFX {
 public:
  Adafruit_SSD1306(uint8_t w, uint8_t h, TwoWire* twi = &Wire, int8_t rst_pin = -1, uint32_t clkDuring = 400000UL,
                   uint32_t clkAfter = 100000UL)
      : Adafruit_GFX(w, h) {
    (void)twi, (void)rst_pin, (void)clkDuring, (void)clkAfter;
  }
  bool begin(uint8_t switchvcc = SSD1306_SWITCHCAPVCC, uint8_t i2caddr = 0, bool reset = true,
             bool periphBegin = true) {
    (void)switchvcc, (void)i2caddr, (void)reset, (void)periphBegin;
    buffer_.Fill(true);
    return true;
  }
  void clearDisplay() { buffer_.Fill(false); }
  void display() { FakeShow(buffer_, true); }
};
