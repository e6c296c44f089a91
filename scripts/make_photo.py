#!/usr/bin/env python3
"""Draws a photo-like landscape as a PNG (sky with a low sun, hazy mountain
ridges, a lake with the sun's reflection, a dark shore), the picture of the
studio's screenshot: smooth shades that only dithering keeps on a
black-and-white display.

    make_photo.py OUT.png [WIDTH HEIGHT]
"""

import math
import struct
import sys
import zlib


def noise(x, seed):
    # Smooth 1-D value noise from a few sines, enough for ridge lines.
    return (math.sin(x * 1.7 + seed) * 0.5 + math.sin(x * 3.1 + seed * 2.3) * 0.25 +
            math.sin(x * 7.3 + seed * 0.7) * 0.125 + math.sin(x * 15.1 + seed * 1.9) * 0.0625)


def clamp(v):
    return max(0, min(255, int(v)))


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def draw(width, height):
    horizon = int(height * 0.62)
    sun_x, sun_y, sun_r = width * 0.68, height * 0.40, height * 0.07
    ridges = [  # base height above the horizon, roughness, colour, seed
        (0.30, 0.10, (175, 165, 195), 1.0),
        (0.20, 0.12, (105, 95, 135), 4.0),
        (0.10, 0.08, (45, 42, 65), 7.0),
    ]
    rows = []
    for y in range(height):
        row = bytearray()
        for x in range(width):
            u = x / width
            if y < horizon:
                t = y / horizon
                colour = mix((60, 90, 170), (255, 190, 130), t ** 1.4)
                d = math.hypot(x - sun_x, y - sun_y)
                glow = math.exp(-d / (height * 0.18))
                colour = mix(colour, (255, 230, 180), glow * 0.8)
                if d < sun_r:
                    colour = (255, 245, 215)
                for base, rough, ridge_colour, seed in ridges:
                    top = horizon - height * (base + rough * noise(u * 4.0, seed))
                    if y >= top:
                        depth = (y - top) / max(1.0, horizon - top)
                        colour = mix(ridge_colour, tuple(c * 0.6 for c in ridge_colour), depth)
            else:
                # The lake: the sky above, mirrored, darker and rippled.
                t = (y - horizon) / (height - horizon)
                ripple = math.sin(y * 0.9 + math.sin(x * 0.05) * 3.0) * 0.5 + 0.5
                colour = mix((200, 140, 110), (30, 40, 80), t ** 0.7)
                column = math.exp(-abs(x - sun_x) / (width * 0.04 * (1 + 3 * t)))
                colour = mix(colour, (255, 235, 190), column * ripple * (1 - t) * 0.9)
                shore = height - height * (0.10 + 0.05 * noise(u * 6.0, 11.0)) * (1.2 - u)
                if y > shore:
                    colour = (20, 18, 22)
            grain = ((x * 73856093) ^ (y * 19349663)) % 9 - 4
            row += bytes(clamp(c + grain) for c in colour)
        rows.append(bytes(row))
    return rows


def write_png(path, width, height, rows):
    raw = b"".join(b"\x00" + row for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as out:
        out.write(png)


def main():
    if len(sys.argv) not in (2, 4):
        sys.exit(__doc__)
    width, height = (int(sys.argv[2]), int(sys.argv[3])) if len(sys.argv) == 4 else (640, 360)
    write_png(sys.argv[1], width, height, draw(width, height))


if __name__ == "__main__":
    main()
