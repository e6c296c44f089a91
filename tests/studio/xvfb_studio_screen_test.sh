#!/usr/bin/env bash
# pagebits-studio on a small laptop's screen, 1024x600, under a private Xvfb
# server: with fresh settings the window opens within the screen, and a
# 1024 x 1024 display chosen with the keyboard is shown whole in Fit (the
# dark bezel drawn round the display is seen complete on the screen, framing
# a square).
#
#   xvfb_studio_screen_test.sh STUDIO X11_TEST_TOOL
# With SCREEN_SHOT=PATH the screen with the large display is kept there (PPM).
set -euo pipefail

studio=$1 tool=$2
fail() { echo "FAIL: $*" >&2; [ -f "$work/program.log" ] && cat "$work/program.log" >&2; exit 1; }
. "$(dirname "$0")/../support/xvfb_session.sh"
start_xvfb 1024x600x24

export HOME="$work/home" LANG=C.UTF-8 LC_ALL=C.UTF-8 LANGUAGE=en
unset XDG_CONFIG_HOME
mkdir -p "$HOME"
"$tool" bmp "$work/picture.bmp" 300 170

export LSAN_OPTIONS="suppressions=$(dirname "$0")/../editions/lsan_system_libraries.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
start_program '^picture\.bmp' "$studio" "$work/picture.bmp"
xdotool windowfocus --sync "$window"

eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$X" -ge 0 ] && [ "$Y" -ge 0 ] && [ $((X + WIDTH)) -le 1024 ] && [ $((Y + HEIGHT)) -le 600 ] ||
  fail "the window lies at $X,$Y, ${WIDTH}x$HEIGHT, beyond the 1024x600 screen"
echo "window at $X,$Y, ${WIDTH}x$HEIGHT"

# Alt+W gives the width the focus; Tab moves to the height; Return takes it.
xdotool key --delay 50 alt+w ctrl+a
xdotool type --delay 20 1024
xdotool key --delay 50 Tab ctrl+a
xdotool type --delay 20 1024
xdotool key Return
sleep 1
import -window root -depth 8 "$work/screen.ppm"
[ -n "${SCREEN_SHOT:-}" ] && cp "$work/screen.ppm" "$SCREEN_SHOT"

python3 - "$work/screen.ppm" <<'PY' || fail "the 1024 x 1024 display is not shown whole in Fit"
import sys
data = open(sys.argv[1], "rb").read()
fields, at = [], 0
while len(fields) < 4:  # P6, width, height, maximum, each after white space
    while data[at:at + 1].isspace(): at += 1
    start = at
    while not data[at:at + 1].isspace(): at += 1
    fields.append(data[start:at])
width, height = int(fields[1]), int(fields[2])
pixels = data[at + 1:]
def bezel(x, y):
    i = 3 * (y * width + x)
    return pixels[i:i + 3] == bytes((0x20, 0x22, 0x28))
points = [(x, y) for y in range(height) for x in range(width) if bezel(x, y)]
if not points:
    sys.exit("no bezel on the screen")
left, right = min(p[0] for p in points), max(p[0] for p in points)
top, bottom = min(p[1] for p in points), max(p[1] for p in points)
print(f"bezel from {left},{top} to {right},{bottom}")
# All four sides complete, 4 pixels thick, round a square at least 100 pixels across.
sides = [[(x, y) for x in range(left, right + 1)] for y in (top, bottom)]
sides += [[(x, y) for y in range(top, bottom + 1)] for x in (left, right)]
if not all(all(bezel(x, y) for x, y in side) for side in sides):
    sys.exit("the bezel is cut off")
inner_w, inner_h = right - left + 1 - 8, bottom - top + 1 - 8
if inner_w < 100 or abs(inner_w - inner_h) > 1:
    sys.exit(f"the display is drawn {inner_w}x{inner_h}")
PY

xdotool windowfocus --sync "$window" key ctrl+q
status=0
wait "$app_pid" || status=$?
app_pid=""
[ "$status" -eq 0 ] || fail "exit code $status"
echo "PASS: pagebits-studio on a 1024x600 screen"
