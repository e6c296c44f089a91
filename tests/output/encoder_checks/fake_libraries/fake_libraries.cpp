// The objects the stand-in library headers declare, and for the Arduino AVR
// core the panel: it keeps the last buffer sent where the optimiser cannot
// drop the drawing (the host's panel is in ../host_arduino/panel_host.cpp).
#include "SPI.h"
#include "Wire.h"
#include "fake_panel.h"

TwoWire Wire;
SPIClass SPI;

#if defined(__AVR__)
const FakeBuffer* volatile fake_last_shown;
void FakeShow(const FakeBuffer& buffer, bool on_is_light) {
  (void)on_is_light;
  fake_last_shown = &buffer;
}
#endif
