// Stand-in for avr-libc's <avr/pgmspace.h> on the host. PROGMEM puts an
// array in a section of its own, the host's "flash", and pgm_read_byte and
// pgm_read_dword read it as an AVR does: an address elsewhere (RAM) gives
// another byte there, which panel_host.cpp counts as a misread.
#pragma once

#include <stdint.h>

#define PROGMEM __attribute__((section("fake_flash")))

#ifdef __cplusplus
extern "C" {
#endif
uint8_t FakeReadFlashByte(const void* address);
uint32_t FakeReadFlashDword(const void* address);
#ifdef __cplusplus
}
#endif

#define pgm_read_byte(address) FakeReadFlashByte(address)
#define pgm_read_dword(address) FakeReadFlashDword(address)
