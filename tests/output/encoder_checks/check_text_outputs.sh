#!/bin/sh
# Every text output compiles warning-free, and its array has exactly the
# expected size: avr-gcc for target avr (size read with avr-nm), gcc -std=c99
# and g++ for target plain (size read with nm from the C object). A header or
# an X bitmap goes through a small file that includes it and uses its arrays.
# Usage: check_text_outputs.sh TOOL AVR_GCC AVR_NM GCC GXX NM
set -eu
tool=$1 avr_gcc=$2 avr_nm=$3 gcc=$4 gxx=$5 nm=$6
work=$(mktemp -d "${TMPDIR:-/tmp}/pagebits-text-XXXXXX")
trap 'rm -rf "$work"' EXIT
# PAGEBITS_RUNNER runs a cross-built tool (Wine for the Windows build).
${PAGEBITS_RUNNER:-} "$tool" "$work"
cd "$work"
failures=0 checked=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# symbol_size NM OBJECT SYMBOL: the symbol's size in bytes, empty when absent.
symbol_size() {
  "$1" --size-sort -S "$2" | awk -v name="$3" '$4 == name { print $2 }'
}

# check_size NM OBJECT SYMBOL BYTES FILE
check_size() {
  [ "$4" -eq 0 ] && return 0
  hex=$(symbol_size "$1" "$2" "$3")
  size=${hex:+$((0x$hex))}
  [ "$size" = "$4" ] || fail "$5: $3 has ${size:-no} bytes in $2, expected $4"
}

# user_source FILE ARRAY DELAYS DELAY_BYTES: a unit that includes FILE and uses its arrays.
user_source() {
  printf '#include "%s"\n' "$1"
  printf 'const void *pagebits_array(void);\nconst void *pagebits_array(void) { return %s; }\n' "$2"
  if [ "$4" -ne 0 ]; then
    printf 'const void *pagebits_delays(void);\nconst void *pagebits_delays(void) { return %s; }\n' "$3"
  fi
}

while read -r kind file target array bytes delays delay_bytes; do
  [ "$kind" = text ] || continue
  checked=$((checked + 1))
  base=$(basename "$file")
  case "$file" in
    *.c) c_source=$file cxx_source=$file ;;
    *)
      user_source "$PWD/$file" "$array" "$delays" "$delay_bytes" > "$base.user.c"
      cp "$base.user.c" "$base.user.cc"
      c_source=$base.user.c cxx_source=$base.user.cc
      ;;
  esac
  if [ "$target" = avr ]; then
    if "$avr_gcc" -mmcu=atmega328p -Os -Wall -Wextra -Werror -c "$c_source" -o "$base.avr.o"; then
      check_size "$avr_nm" "$base.avr.o" "$array" "$bytes" "$file"
      check_size "$avr_nm" "$base.avr.o" "$delays" "$delay_bytes" "$file"
    else
      fail "$file does not compile with avr-gcc"
    fi
  else
    if "$gcc" -std=c99 -Wall -Wextra -Werror -c "$c_source" -o "$base.c99.o"; then
      check_size "$nm" "$base.c99.o" "$array" "$bytes" "$file"
      check_size "$nm" "$base.c99.o" "$delays" "$delay_bytes" "$file"
    else
      fail "$file does not compile with gcc -std=c99"
    fi
    "$gxx" -x c++ -Wall -Wextra -Werror -c "$cxx_source" -o "$base.cxx.o" || fail "$file does not compile with g++"
  fi
done < outputs.txt

[ "$checked" -gt 0 ] || fail "the tool listed no text outputs"
echo "checked $checked text outputs, $failures failures"
[ "$failures" -eq 0 ]
