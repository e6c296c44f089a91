#!/bin/sh
# pagebits --stdout against the programs that only decode the same files, in
# one run: djpeg for JPEG (grey files too), a plain libpng decode (bench/png_decode_peer, built
# beside pagebits) for PNG, tifftopnm for TIFF, cat for BMP and TGA (reading
# the file), and vips thumbnail to 128 pixels.
# Prints each median (hyperfine), pagebits' time as a ratio of the peer's,
# and the peak resident memory of each (GNU time, %M).
#   sh bench/peers.sh [PAGEBITS]   (default build/normal/apps/pagebits)
# PEERS_RUNS sets hyperfine's runs (default 7; 3 for the two very large files).
# Needs hyperfine, GNU time, ImageMagick's convert, python3, and the Debian
# packages libjpeg-turbo-progs, netpbm and libvips-tools.
# Keeps the inputs in PEERS_INPUTS when it is set (made once, reused).
# PEERS_ONLY keeps the entries whose name holds its text (e.g. TIFF).
set -eu
pagebits="$(realpath "${1:-build/normal/apps/pagebits}")"
png_peer="$(dirname "$pagebits")/../bench/png_decode_peer"
[ -x "$png_peer" ] || { echo "peers: $png_peer is missing (build the png_decode_peer target)" >&2; exit 1; }
runs="${PEERS_RUNS:-7}"
for tool in hyperfine /usr/bin/time convert python3 cjpeg djpeg tifftopnm vips; do
  command -v "$tool" >/dev/null || { echo "peers: $tool is missing" >&2; exit 1; }
done
if [ -n "${PEERS_INPUTS:-}" ]; then
  work="$PEERS_INPUTS"
  mkdir -p "$work"
else
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
fi
cd "$work"
if [ ! -f bilevel.png ]; then
echo "peers: making the inputs in $work" >&2
convert -size 1000x750 -seed 7 plasma:fractal -resize 6000x4000! -attenuate 0.3 +noise Gaussian photo.ppm
cjpeg -quality 90 -outfile baseline.jpg photo.ppm
cjpeg -quality 90 -progressive -outfile progressive.jpg photo.ppm
convert photo.ppm -resize 4000x3000! small.ppm
convert small.ppm rgb.png
convert small.ppm -alpha set -channel A -fx 'i/w' +channel rgba.png
convert small.ppm bmp3:picture.bmp
convert small.ppm picture.tga
rm small.ppm
# The very large PNG files, written row by row (no tool here holds them whole).
python3 - <<'PY'
import struct, zlib

def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

def write(name, width, height, depth, colour, row_of):
    packer = zlib.compressobj(6)
    parts = []
    for y in range(height):
        parts.append(packer.compress(b"\0" + row_of(y)))
    parts.append(packer.flush())
    with open(name, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, 0)))
        out.write(chunk(b"IDAT", b"".join(parts)))
        out.write(chunk(b"IEND", b""))

# 30000 x 30000 RGB: eight different rows of a colour ramp, repeated.
ramp = [bytes((x * 7 + k * 31) % 256 for x in range(90000)) for k in range(8)]
write("huge.png", 30000, 30000, 8, 2, lambda y: ramp[(y // 64) % 8])
# 25000 x 25000, one bit a pixel: stripes that change every 100 rows.
stripes = [bytes([0xF0]) * 3125, bytes([0x3C]) * 3125]
write("bilevel.png", 25000, 25000, 1, 0, lambda y: stripes[(y // 100) % 2])
PY
fi
# The grey pictures: a 6000x4000 one-component JPEG and a 4000x3000 8-bit grey PNG.
if [ ! -f grey.png ]; then
  convert -size 1000x750 -seed 11 plasma:fractal -resize 6000x4000! -attenuate 0.3 +noise Gaussian -colorspace Gray \
    -depth 8 grey.pgm
  cjpeg -quality 90 -grayscale -outfile grey.jpg grey.pgm
  convert grey.pgm -resize 4000x3000! -define png:color-type=0 -define png:bit-depth=8 grey.png
  rm grey.pgm
fi
# The TIFF files at 6000 x 4000, 8 bits a sample: LZW strips, LZW in 256 x 256 tiles, Deflate strips.
if [ ! -f deflate.tif ]; then
  [ -f photo.ppm ] || convert -size 1000x750 -seed 7 plasma:fractal -resize 6000x4000! -attenuate 0.3 +noise Gaussian photo.ppm
  convert photo.ppm -depth 8 -compress lzw lzw.tif
  convert photo.ppm -depth 8 -compress lzw -define tiff:tile-geometry=256x256 tiled.tif
  convert photo.ppm -depth 8 -compress zip deflate.tif
fi
rm -f photo.ppm
# An 8-bit run-length BMP of the same picture (made apart, so that a kept
# folder of inputs gains it too).
[ -f rle8.bmp ] || convert picture.bmp -colors 256 -compress rle bmp3:rle8.bmp
ls -l "$work" >&2

# name, the file, the peer command
set -- \
  "JPEG 6000x4000 baseline|baseline.jpg|djpeg -outfile /dev/null baseline.jpg" \
  "JPEG 6000x4000 progressive|progressive.jpg|djpeg -outfile /dev/null progressive.jpg" \
  "PNG 4000x3000 RGB|rgb.png|$png_peer rgb.png" \
  "PNG 4000x3000 RGBA|rgba.png|$png_peer rgba.png" \
  "PNG 4000x3000 grey|grey.png|$png_peer grey.png" \
  "JPEG 6000x4000 grey|grey.jpg|djpeg -outfile /dev/null grey.jpg" \
  "TIFF 6000x4000 LZW|lzw.tif|tifftopnm lzw.tif" \
  "TIFF 6000x4000 LZW tiles|tiled.tif|tifftopnm tiled.tif" \
  "TIFF 6000x4000 Deflate|deflate.tif|tifftopnm deflate.tif" \
  "BMP 4000x3000|picture.bmp|cat picture.bmp" \
  "BMP 4000x3000 RLE8|rle8.bmp|cat rle8.bmp" \
  "TGA 4000x3000|picture.tga|cat picture.tga" \
  "PNG 30000x30000 RGB|huge.png|$png_peer huge.png" \
  "PNG 25000x25000 1-bit|bilevel.png|$png_peer bilevel.png"

rss() { /usr/bin/time -f %M sh -c "$1 >/dev/null 2>&1" 2>&1 | tail -n 1; }
median() { python3 -c "import json,sys; print('%.3f' % json.load(open(sys.argv[1]))['results'][int(sys.argv[2])]['median'])" "$@"; }

printf '%-28s %10s %10s %10s %7s %10s %10s %10s\n' picture pagebits peer vips ratio "pb KiB" "peer KiB" "vips KiB"
for entry in "$@"; do
  name=${entry%%|*}
  case "$name" in *"${PEERS_ONLY:-}"*) ;; *) continue ;; esac
  rest=${entry#*|}
  file=${rest%%|*}
  peer=${rest#*|}
  mine="$pagebits -q --stdout $file"
  thumb="vips thumbnail $file $work/thumb.v 128"
  r=$runs
  case "$file" in huge.png|bilevel.png) r=3 ;; esac
  hyperfine -N --warmup 1 --runs "$r" --export-json times.json --style none "$mine" "$peer" "$thumb" >/dev/null 2>&1 ||
    hyperfine --warmup 1 --runs "$r" --export-json times.json --style none "$mine" "$peer" "$thumb" >/dev/null
  a=$(median times.json 0)
  b=$(median times.json 1)
  c=$(median times.json 2)
  ratio=$(python3 -c "print('%.2fx' % ($a / $b))")
  printf '%-28s %9ss %9ss %9ss %7s %10s %10s %10s\n' "$name" "$a" "$b" "$c" "$ratio" "$(rss "$mine")" "$(rss "$peer")" \
    "$(rss "$thumb")"
done
