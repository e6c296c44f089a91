// Stand-in for the Arduino Wire library: the TwoWire object the display libraries take.
#pragma once

#include <stdint.h>

class TwoWire {
 public:
  void begin() {}
};

extern TwoWire Wire;
