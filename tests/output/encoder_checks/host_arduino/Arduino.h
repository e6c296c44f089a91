// Stand-in for the Arduino core on the host, for running a sketch against the
// stand-in display libraries: the fixed-width types, PROGMEM and its reads
// (avr/pgmspace.h beside this file), the board's I2C pins and delay.
#pragma once

#include <stdint.h>

#include <avr/pgmspace.h>

#define SDA 18
#define SCL 19

void delay(unsigned long ms);
