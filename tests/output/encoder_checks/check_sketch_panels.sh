#!/bin/sh
# Every sketch, for both targets, runs on the host as on an AVR board, against
# the stand-in libraries (fake_libraries/: they draw into a display buffer
# with each call's documented meaning, and read the arrays as an AVR does,
# pgm_read_byte from flash and plain reads from RAM; host_arduino/: the core
# and the run). What the panel showed must be pagebits' --preview for the same
# options, frame for frame: a photo letterboxed by --fit contain, and an
# inverted animation of three frames.
# Usage: check_sketch_panels.sh PAGEBITS TOOL GCC GXX CHECKS_DIR
# shellcheck disable=SC2086 # the flags and options are lists of words
set -eu
pagebits=$1 tool=$2 gcc=$3 gxx=$4 checks=$5
work=$(mktemp -d "${TMPDIR:-/tmp}/pagebits-panels-XXXXXX")
trap 'rm -rf "$work"' EXIT
# PAGEBITS_RUNNER runs the cross-built programs (Wine for the Windows build).
${PAGEBITS_RUNNER:-} "$tool" pictures "$work"
cd "$work"

includes="-I$checks/host_arduino -I$checks/fake_libraries"
cxxflags="-std=gnu++11 -Wall -Wextra -Werror $includes"
cflags="-std=gnu11 -Wall -Wextra -Werror $includes"
"$gxx" $cxxflags -c "$checks/fake_libraries/fake_libraries.cpp" -o fake_libraries.o
"$gxx" $cxxflags -c "$checks/host_arduino/panel_host.cpp" -o panel_host.o

failures=0 checked=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

for display in oled-i2c:128x64 adafruit-ssd1306:128x64 adafruit-ssd1306:128x32 adafruit-pcd8544:84x48 \
    u8g2:128x64 u8g2:128x32 u8g2:84x48; do
  sketch=${display%:*} size=${display#*:}
  for target in avr plain; do
    for input in photo spinner; do
      case $input in
        photo) picture=photo.png options="--fit contain" ;;
        spinner) picture=spinner.gif options="--invert" ;;
      esac
      checked=$((checked + 1))
      label=$sketch-$size-$target-$input
      mkdir "$label"
      if ! ${PAGEBITS_RUNNER:-} "$pagebits" -q -s "$size" --sketch "$sketch" --target "$target" $options \
          -o "$label" --preview "$label/preview.png" "$picture"; then
        fail "$label: pagebits failed"
        continue
      fi
      folder=$label/demo_graphics
      { echo '#include <Arduino.h>'; cat "$folder/demo_graphics.ino"; } > "$label/sketch.cpp"
      if ! "$gxx" $cxxflags -c "$label/sketch.cpp" -o "$label/sketch.o" ||
          ! "$gcc" $cflags -c "$folder/graphics.c" -o "$label/graphics.o" ||
          ! "$gxx" -o "$label/run" "$label/sketch.o" "$label/graphics.o" fake_libraries.o panel_host.o; then
        fail "$label: the sketch does not build on the host"
        continue
      fi
      if ! "./$label/run" "$label/panel.txt"; then
        fail "$label: the sketch misdrew"
        continue
      fi
      ${PAGEBITS_RUNNER:-} "$tool" compare "$label/panel.txt" "$label/preview.png" ||
        fail "$label: the panel is not the preview"
    done
  done
done

echo "checked $checked sketches on their panels, $failures failures"
[ "$failures" -eq 0 ]
