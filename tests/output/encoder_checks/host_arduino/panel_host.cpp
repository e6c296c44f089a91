// Runs a sketch on the host as an AVR board would: setup() once, then one
// pass of loop() (every frame of an animation), against the stand-in display
// libraries, and writes what the panel showed:
//   PANEL WIDTH HEIGHT FRAMES     PANEL oled or lcd, FRAMES the pictures sent
//   then each picture's rows from the top, '1' a light pixel, '0' a dark one
// Every read of an array from the wrong memory (pgm_read_byte of a RAM array,
// a plain read of a PROGMEM one) is a misread: it gives another byte, as on
// an AVR, and the run fails, naming the first one.
// Usage: panel_host PANEL_FILE
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "fake_panel.h"

void setup();
void loop();

// Where the linker put the PROGMEM section.
extern "C" const uint8_t __start_fake_flash[];
extern "C" const uint8_t __stop_fake_flash[];

namespace {

// One byte of flash, so that the section is there when a sketch keeps nothing in it.
const uint8_t kFlashMarker PROGMEM = 0;

struct Panel {
  std::string kind;  // empty until a picture was sent
  int width = 0;
  int height = 0;
  std::vector<std::string> frames;  // width * height of '1' and '0'
  std::string problem;              // the first fault
  unsigned long misreads = 0;
};
Panel panel;

bool InFlash(const void* address) {
  const uint8_t* byte = static_cast<const uint8_t*>(address);
  return byte >= __start_fake_flash && byte < __stop_fake_flash;
}

void Misread(const char* how, const void* address) {
  if (panel.misreads++ == 0) {
    char text[160];
    snprintf(text, sizeof text, "%s at %p, %s", how, address,
             InFlash(address) ? "a PROGMEM array (a plain read on AVR reads RAM there)"
                              : "an array in RAM (pgm_read_byte on AVR reads flash there)");
    panel.problem = text;
  }
}

// What an AVR reads at an address of the other memory: not the array's byte.
uint8_t OtherMemory(const uint8_t* address) { return static_cast<uint8_t>(*address ^ 0xA5); }

}  // namespace

extern "C" uint8_t FakeReadFlashByte(const void* address) {
  const uint8_t* byte = static_cast<const uint8_t*>(address);
  if (InFlash(byte)) return *byte;
  Misread("pgm_read_byte", address);
  return OtherMemory(byte);
}

extern "C" uint32_t FakeReadFlashDword(const void* address) {
  const uint8_t* bytes = static_cast<const uint8_t*>(address);
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | FakeReadFlashByte(bytes + i);
  return value;
}

uint8_t FakeReadRam(const uint8_t* address) {
  if (!InFlash(address)) return *address;
  Misread("a plain read", address);
  return OtherMemory(address);
}

void FakeShow(const FakeBuffer& buffer, bool on_is_light) {
  const std::string kind = on_is_light ? "oled" : "lcd";
  if (!panel.kind.empty() && (kind != panel.kind || buffer.width() != panel.width || buffer.height() != panel.height)) {
    if (panel.problem.empty()) panel.problem = "the sketch sent pictures of two different panels";
  }
  panel.kind = kind;
  panel.width = buffer.width();
  panel.height = buffer.height();
  std::string frame;
  for (int y = 0; y < buffer.height(); ++y) {
    for (int x = 0; x < buffer.width(); ++x) frame += buffer.On(x, y) == on_is_light ? '1' : '0';
  }
  panel.frames.push_back(frame);
}

void delay(unsigned long ms) { (void)ms; }

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s PANEL_FILE\n", argv[0]);
    return 2;
  }
  (void)FakeReadFlashByte(&kFlashMarker);
  setup();
  loop();
  if (panel.frames.empty() && panel.problem.empty()) panel.problem = "the sketch sent no picture to the panel";
  FILE* out = fopen(argv[1], "w");
  if (out == nullptr) {
    perror(argv[1]);
    return 2;
  }
  fprintf(out, "%s %d %d %zu\n", panel.kind.c_str(), panel.width, panel.height, panel.frames.size());
  for (const std::string& frame : panel.frames) {
    for (int y = 0; y < panel.height; ++y) {
      fwrite(frame.data() + static_cast<size_t>(y) * static_cast<size_t>(panel.width), 1,
             static_cast<size_t>(panel.width), out);
      fputc('\n', out);
    }
  }
  if (fclose(out) != 0) {
    perror(argv[1]);
    return 2;
  }
  if (!panel.problem.empty()) {
    fprintf(stderr, "%s (%lu misreads)\n", panel.problem.c_str(), panel.misreads);
    return 1;
  }
  return 0;
}
