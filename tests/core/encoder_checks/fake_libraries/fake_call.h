// What the stand-in library calls do: keep the last bitmap pointer where the
// optimiser cannot drop it, so the arrays a sketch draws stay in the program.
#pragma once

#include <stdint.h>

extern const void* volatile fake_last_bitmap;
inline void FakeDraw(const void* bitmap) { fake_last_bitmap = bitmap; }
