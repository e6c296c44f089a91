#!/usr/bin/env python3
"""Draws samples/logo.bmp, the picture the README's run command converts:
a 24-bit 256x128 BMP with a shaded disc, a ring, a grey ramp and stripes,
so that the preview shows how the threshold cuts through soft and hard edges."""

import math
import struct
import sys

WIDTH, HEIGHT = 256, 128


def colour(x, y):
    # Background: a diagonal ramp from dark blue to light orange.
    t = (x + y) / (WIDTH + HEIGHT)
    r, g, b = int(40 + 200 * t), int(30 + 140 * t), int(120 - 80 * t)
    # A shaded disc on the left.
    dx, dy = x - 64, y - 64
    d = math.hypot(dx, dy)
    if d < 50:
        light = max(0.0, 1.0 - math.hypot(dx + 18, dy + 18) / 70)
        r, g, b = int(60 + 195 * light), int(60 + 195 * light), int(60 + 195 * light)
    elif d < 56:
        r, g, b = 250, 250, 250
    # Stripes of rising thickness on the right.
    if 140 <= x < 248 and 16 <= y < 112:
        band = (x - 140) // 12
        if (x - 140) % 12 < 1 + band:
            r, g, b = 10, 10, 10
    return r, g, b


def main(path):
    pitch = (3 * WIDTH + 3) // 4 * 4
    pixels = bytearray()
    for y in range(HEIGHT - 1, -1, -1):  # bottom row first
        row = bytearray()
        for x in range(WIDTH):
            r, g, b = colour(x, y)
            row += bytes((b, g, r))
        row += b"\0" * (pitch - len(row))
        pixels += row
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    with open(path, "wb") as out:
        out.write(header + info + pixels)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "samples/logo.bmp")
