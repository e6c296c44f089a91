#!/bin/sh
# The names pagebits refuses really break the build where it says so: the
# output written with an ordinary name compiles for an Arduino Uno, and the
# same files with that name put in its place do not. Sketches are compiled as
# the IDE does (Arduino.h first) against the stand-in library headers; a
# bare graphics.c with avr-gcc; <time.h>, which other boards' Arduino.h
# includes, is added for the name that clashes with it.
# Usage: check_names_clash.sh PAGEBITS AVR_GCC AVR_GXX ARDUINO_AVR_DIR FAKES_DIR PICTURE
set -eu
pagebits=$1 avr_gcc=$2 avr_gxx=$3 arduino=$4 fakes=$5 picture=$6
work=$(mktemp -d "${TMPDIR:-/tmp}/pagebits-names-XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

board="-mmcu=atmega328p -DF_CPU=16000000L -DARDUINO=10807 -DARDUINO_AVR_UNO -DARDUINO_ARCH_AVR"
flags="$board -Os -I$arduino/cores/arduino -I$arduino/variants/standard"
cxxflags="$flags -std=gnu++11 -fpermissive -fno-exceptions -fno-threadsafe-statics -I$fakes"
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# builds KIND NAME [EXTRA_FLAGS]: whether the output of KIND (a --sketch
# library, or "bare" for -e 84x48's graphics.c) compiles with its array named NAME.
builds() {
  b_kind=$1 b_name=$2 b_extra=${3:-}
  out=$b_kind-$b_name
  if [ "$b_kind" = bare ]; then
    ${PAGEBITS_RUNNER:-} "$pagebits" -q -e 84x48 --name pagebits_name -o "$out" "$picture"
  else
    ${PAGEBITS_RUNNER:-} "$pagebits" -q --sketch "$b_kind" --name pagebits_name -o "$out" "$picture"
    out=$out/demo_graphics
    { echo '#include <Arduino.h>'; sed "s/\bpagebits_name\b/$b_name/g" "$out/demo_graphics.ino"; } > "$out/sketch.cpp"
    "$avr_gxx" $cxxflags $b_extra -c "$out/sketch.cpp" -o "$out/sketch.o" 2>"$out/errors.txt" || return 1
  fi
  sed -i "s/\bpagebits_name\b/$b_name/g" "$out/graphics.c"
  "$avr_gcc" $flags -std=gnu11 $b_extra -c "$out/graphics.c" -o "$out/graphics.o" 2>>"$out/errors.txt"
}

while read -r kind name extra; do
  builds "$kind" pagebits_name "$extra" || fail "$kind does not build even with an ordinary name"
  if builds "$kind" "$name" "$extra"; then fail "$kind with the array named $name builds: the name is no clash"; fi
done <<'CASES'
oled-i2c init
oled-i2c yield
oled-i2c random
oled-i2c PI
oled-i2c INPUT
oled-i2c A0
oled-i2c LEFT
oled-i2c Serial
oled-i2c B101
adafruit-ssd1306 WHITE
adafruit-ssd1306 display
u8g2 U8G2_R0
u8g2 clock -include time.h
bare TWBR
bare PORTB
bare UDR0
bare SREG
CASES

echo "$failures failures"
[ "$failures" -eq 0 ]
