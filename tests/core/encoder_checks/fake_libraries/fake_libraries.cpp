// The objects the stand-in library headers declare.
#include "SPI.h"
#include "Wire.h"
#include "fake_call.h"

TwoWire Wire;
SPIClass SPI;
const void* volatile fake_last_bitmap;
