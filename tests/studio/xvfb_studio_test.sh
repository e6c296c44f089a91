#!/usr/bin/env bash
# Drives the real pagebits-studio under a private Xvfb server, as a user
# would: start it with a picture, choose a dither and a display size with
# the keyboard (the labels' mnemonics, then arrow keys), save with Ctrl+S
# through Qt's save dialog, and quit with Ctrl+Q. The saved file must equal,
# byte for byte, what `pagebits` writes with the same options, and the
# program must end with exit code 0.
#
#   xvfb_studio_test.sh STUDIO PAGEBITS X11_TEST_TOOL
set -euo pipefail

studio=$1 pagebits=$2 tool=$3
work=$(mktemp -d)
xvfb_pid="" app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; [ -f "$work/program.log" ] && cat "$work/program.log" >&2; exit 1; }

Xvfb -displayfd 3 -screen 0 1400x1000x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -n1 "$work/display")"

# A fresh home: no remembered options, English texts.
export HOME="$work/home" LANG=C.UTF-8 LC_ALL=C.UTF-8 LANGUAGE=en
unset XDG_CONFIG_HOME
mkdir -p "$HOME"
picture="$work/picture.bmp"
"$tool" bmp "$picture" 300 170

wait_other_window() {  # prints the id of a visible window of the program other than the main one
  for _ in $(seq 200); do
    for w in $(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null); do
      [ "$w" != "$window" ] && { echo "$w"; return 0; }
    done
    sleep 0.05
  done
  fail "no dialog appeared"
}
wait_gone() {  # the window $1 is no longer visible
  for _ in $(seq 200); do
    xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | grep -qx "$1" || return 0
    sleep 0.05
  done
  fail "window $1 did not close"
}

export LSAN_OPTIONS="suppressions=$(dirname "$0")/../shell/lsan_system_libraries.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
QT_QPA_PLATFORM=xcb "$studio" "$picture" >"$work/program.log" 2>&1 &
app_pid=$!
window=""
for _ in $(seq 200); do
  window=$(xdotool search --onlyvisible --pid "$app_pid" --name '^picture\.bmp' 2>/dev/null | head -n1) &&
    [ -n "$window" ] && break
  sleep 0.05
done
[ -n "$window" ] || fail "the window with the picture did not appear"
xdotool windowfocus --sync "$window"

# Dither: Alt+D gives the dither box the focus, Down picks Floyd-Steinberg.
# Size: Alt+S gives the size box the focus, Down picks 128 x 32.
xdotool key --delay 50 alt+d Down alt+s Down
sleep 0.3

# Save through the dialog: type the path, Return (the first may only close the completer).
saved="$work/out/screen.c"
mkdir -p "$work/out"
xdotool key ctrl+s
dialog=$(wait_other_window)
xdotool windowfocus --sync "$dialog"
xdotool key ctrl+a
xdotool type --delay 2 "$saved"
for _ in 1 2 3; do
  xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | grep -qx "$dialog" || break
  xdotool windowfocus --sync "$dialog" key Return
  sleep 0.3
done
wait_gone "$dialog"
for _ in $(seq 100); do [ -s "$saved" ] && break; sleep 0.05; done
[ -s "$saved" ] || fail "nothing was saved at $saved"

"$pagebits" -q -s 128x32 -d floyd-steinberg --rotate auto -o "$work/reference" "$picture"
cmp "$saved" "$work/reference/graphics.c" || fail "the saved file differs from pagebits -s 128x32 -d floyd-steinberg"
"$pagebits" -q -s 128x32 --rotate auto -o "$work/undithered" "$picture"
cmp -s "$saved" "$work/undithered/graphics.c" && fail "the dither did not reach the saved file"
echo "saved file equals pagebits -s 128x32 -d floyd-steinberg"

# Ctrl+Q ends the program with exit code 0, and the options are remembered.
xdotool windowfocus --sync "$window" key ctrl+q
status=0
wait "$app_pid" || status=$?
app_pid=""
[ "$status" -eq 0 ] || fail "exit code $status"
config="$HOME/.config/pagebits/pagebits-studio.conf"
grep -q '^dither=floyd-steinberg' "$config" || fail "the dither is not remembered in $config"
grep -q '^size=128x32' "$config" || fail "the size is not remembered in $config"
echo "PASS: pagebits-studio"
