// Stand-in for the Arduino SPI library: the SPI object.
#pragma once

class SPIClass {
 public:
  void begin() {}
};

extern SPIClass SPI;
