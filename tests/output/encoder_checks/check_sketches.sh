#!/bin/sh
# Every sketch compiles warning-free for an Arduino Uno with Debian's Arduino
# AVR core, against the stand-in library headers in fake_libraries/. Target
# avr sketches also link, and the program holds the drawn array with exactly
# its size; target plain ones (for boards without PROGMEM) keep the frames in
# RAM, which an Uno's 2 KiB cannot hold, so they are compiled only.
# Usage: check_sketches.sh TOOL AVR_GCC AVR_GXX AVR_AR AVR_NM ARDUINO_AVR_DIR FAKES_DIR
set -eu
tool=$1 avr_gcc=$2 avr_gxx=$3 avr_ar=$4 avr_nm=$5 arduino=$6 fakes=$7
work=$(mktemp -d "${TMPDIR:-/tmp}/pagebits-sketches-XXXXXX")
trap 'rm -rf "$work"' EXIT
# PAGEBITS_RUNNER runs a cross-built tool (Wine for the Windows build).
${PAGEBITS_RUNNER:-} "$tool" "$work"
cd "$work"

core=$arduino/cores/arduino
variant=$arduino/variants/standard
board="-mmcu=atmega328p -DF_CPU=16000000L -DARDUINO=10807 -DARDUINO_AVR_UNO -DARDUINO_ARCH_AVR"
common="-Os -ffunction-sections -fdata-sections -I$core -I$variant"
cflags="$board $common -std=gnu11"
cxxflags="$board $common -std=gnu++11 -fpermissive -fno-exceptions -fno-threadsafe-statics"
# Debian's avr-gcc 5 gives DECIMAL_DIG to C99 only; the core's WString.cpp wants it in C++ too.
core_cxxflags="$cxxflags -DDECIMAL_DIG=__DECIMAL_DIG__"

# The core, built once into an archive as the IDE does.
mkdir core
for source in "$core"/*.c "$core"/*.cpp "$core"/*.S; do
  object=core/$(basename "$source").o
  case "$source" in
    *.c) "$avr_gcc" $cflags -c "$source" -o "$object" ;;
    *.cpp) "$avr_gxx" $core_cxxflags -c "$source" -o "$object" ;;
    *.S) "$avr_gcc" $board -x assembler-with-cpp -I"$core" -I"$variant" -c "$source" -o "$object" ;;
  esac
done
"$avr_ar" rcs core.a core/*.o
"$avr_gxx" $cxxflags -Wall -Wextra -Werror -c "$fakes/fake_libraries.cpp" -o fake_libraries.o

failures=0 checked=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

while read -r kind folder target array bytes; do
  [ "$kind" = sketch ] || continue
  checked=$((checked + 1))
  out=$folder/build
  mkdir -p "$out"
  { echo '#include <Arduino.h>'; cat "$folder/demo_graphics.ino"; } > "$out/sketch.cpp"
  if ! "$avr_gxx" $cxxflags -Wall -Wextra -Werror -I"$fakes" -c "$out/sketch.cpp" -o "$out/sketch.o"; then
    fail "$folder/demo_graphics.ino does not compile"
    continue
  fi
  if ! "$avr_gcc" $cflags -Wall -Wextra -Werror -c "$folder/graphics.c" -o "$out/graphics.o"; then
    fail "$folder/graphics.c does not compile"
    continue
  fi
  [ "$target" = avr ] || continue
  if ! "$avr_gcc" -mmcu=atmega328p -Os -Wl,--gc-sections -o "$out/sketch.elf" "$out/sketch.o" "$out/graphics.o" \
      fake_libraries.o core.a -lm; then
    fail "$folder does not link"
    continue
  fi
  hex=$("$avr_nm" --size-sort -S "$out/sketch.elf" | awk -v name="$array" '$4 == name { print $2 }')
  size=${hex:+$((0x$hex))}
  [ "$size" = "$bytes" ] || fail "$folder: $array has ${size:-no} bytes in the program, expected $bytes"
done < outputs.txt

[ "$checked" -gt 0 ] || fail "the tool listed no sketches"
echo "checked $checked sketches, $failures failures"
[ "$failures" -eq 0 ]
