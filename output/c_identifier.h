// Names that go into generated C: array names given with --name, and names
// made from picture file names for --each.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pagebits::output {

// Who already uses a name that an array of the generated files cannot have.
enum class NameUser {
  kArduinoCore,       // Arduino.h and what it includes, Wire, SPI (the AVR core)
  kAvrLibc,           // <avr/...> and <util/...>: registers, bits, PROGMEM reads
  kCLibrary,          // the C headers a sketch pulls in (<stdlib.h>, <time.h>, ...)
  kOledI2c,
  kAdafruitGfx,
  kAdafruitSsd1306,
  kAdafruitPcd8544,
  kU8g2,
  kSketch,            // the sketches pagebits writes (their display object, main)
};

// "the Arduino core", "avr-libc", "OLED_I2C", ...
std::string_view NameUserText(NameUser user);

// Who uses `name` in a sketch or around a graphics.c, from one table of the
// Arduino AVR core, avr-libc (the registers and bits of the ATmega328P,
// ATmega2560 and ATmega32U4), the C headers they include, the display
// libraries the sketches are for and the sketches themselves; names starting
// with a library's own prefix (U8G2_, u8x8_, SSD1306_, PCD8544_) count as
// that library's. One table for every output: a bare graphics.c ends up in
// a sketch too. Nothing for a name none of them uses.
std::optional<NameUser> LibraryUserOf(std::string_view name);

// Why `text` cannot name an array, as a phrase ("'init' is a name the Arduino
// core already uses"), or nothing when it can.
std::optional<std::string> NameProblem(std::string_view text);

// A letter or '_', then letters, digits and '_'; not a C or C++ keyword, not
// a name C reserves ("__x", "_X"), not a name the generated files use
// themselves (uint8_t, PROGMEM, ...), not a name LibraryUserOf knows.
bool IsCIdentifier(std::string_view text);

// A valid identifier made from the last path component without its extension:
// every other character becomes '_', a leading digit gets "img_" before it, a
// reserved start gets "img", a keyword or a name the files use a trailing
// '_', and a name a library uses "img_" before it ("clock" -> "img_clock");
// an empty result becomes "img".
// "pictures/my-logo 2.png" -> "my_logo_2".
std::string IdentifierFromFileName(std::string_view path);

}  // namespace pagebits::output
