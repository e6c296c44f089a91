#!/usr/bin/env bash
# Drives the real pagebits-studio under a private Xvfb server, as a user
# would: start it with a picture, open another with Ctrl+O and the file
# dialog, choose a dither and a display size with
# the keyboard (the labels' mnemonics, then arrow keys), save with Ctrl+S
# through Qt's save dialog, and quit with Ctrl+Q. The saved file must equal,
# byte for byte, what `pagebits` writes with the same options, and the
# program must end with exit code 0. A --max-memory that is not a budget
# stops it with exit code 2.
#
#   xvfb_studio_test.sh STUDIO PAGEBITS X11_TEST_TOOL
set -euo pipefail

studio=$1 pagebits=$2 tool=$3
fail() { echo "FAIL: $*" >&2; [ -f "$work/program.log" ] && cat "$work/program.log" >&2; exit 1; }
. "$(dirname "$0")/../support/xvfb_session.sh"
start_xvfb 1400x1000x24

# A fresh home: no remembered options, English texts.
export HOME="$work/home" LANG=C.UTF-8 LC_ALL=C.UTF-8 LANGUAGE=en
unset XDG_CONFIG_HOME
mkdir -p "$HOME"
picture="$work/picture.bmp"
"$tool" bmp "$work/first.bmp" 120 90
"$tool" bmp "$picture" 300 170

export LSAN_OPTIONS="suppressions=$(dirname "$0")/../editions/lsan_system_libraries.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
start_program '^first\.bmp' "$studio" "$work/first.bmp"
xdotool windowfocus --sync "$window"

# Another picture through Ctrl+O and the open dialog; the title names it once it is loaded.
xdotool key ctrl+o
answer_file_dialog "$(wait_other_window)" "$picture"
for _ in $(seq 200); do
  case "$(xdotool getwindowname "$window")" in picture.bmp*) break ;; esac
  sleep 0.05
done
case "$(xdotool getwindowname "$window")" in picture.bmp*) ;; *) fail "title '$(xdotool getwindowname "$window")'" ;; esac
xdotool windowfocus --sync "$window"

# A first start fits the picture whole (contain) and dithers it with Floyd-Steinberg.
# Dither: Alt+D gives the dither box the focus, Down picks Atkinson.
# Size: Alt+S gives the size box the focus, Down picks 128 x 32.
xdotool key --delay 50 alt+d Down alt+s Down
sleep 0.3

# Save through the dialog: the path in place of the name it suggests, then Return.
saved="$work/out/screen.c"
mkdir -p "$work/out"
xdotool key ctrl+s
dialog=$(wait_other_window)
answer_file_dialog "$dialog" "$saved" replace
for _ in $(seq 100); do [ -s "$saved" ] && break; sleep 0.05; done
[ -s "$saved" ] || fail "nothing was saved at $saved"

"$pagebits" -q -s 128x32 -d atkinson --fit contain --rotate auto -o "$work/reference" "$picture"
cmp "$saved" "$work/reference/graphics.c" || fail "the saved file differs from pagebits -s 128x32 -d atkinson --fit contain"
"$pagebits" -q -s 128x32 -d floyd-steinberg --fit contain --rotate auto -o "$work/first" "$picture"
cmp -s "$saved" "$work/first/graphics.c" && fail "the chosen dither did not reach the saved file"
echo "saved file equals pagebits -s 128x32 -d atkinson --fit contain"

# Ctrl+Q ends the program with exit code 0, and the options are remembered.
xdotool windowfocus --sync "$window" key ctrl+q
status=0
wait "$app_pid" || status=$?
app_pid=""
[ "$status" -eq 0 ] || fail "exit code $status"
config="$HOME/.config/pagebits/pagebits-studio.conf"
grep -q '^dither=atkinson' "$config" || fail "the dither is not remembered in $config"
grep -q '^size=128x32' "$config" || fail "the size is not remembered in $config"
grep -q 'max_mib' "$config" && fail "a memory budget was written to $config"

# A memory budget that is not one stops the program before its window, saying why.
status=0
QT_QPA_PLATFORM=xcb "$studio" --max-memory 0 "$picture" >"$work/budget.log" 2>&1 || status=$?
[ "$status" -eq 2 ] || fail "--max-memory 0: exit code $status"
grep -q -- '--max-memory must be a whole number of MiB' "$work/budget.log" || fail "--max-memory 0 said: $(cat "$work/budget.log")"
# Quitting while a huge picture still loads ends the program at once (it
# does not wait for the load), with exit code 0 and the options remembered.
python3 - "$work/huge.png" <<'PNG'
import struct, sys, zlib
side = 30000  # 2.7 GB of colour: read twice (reduced for the pane, then streamed), which takes seconds
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
row = b"\0" + bytes(range(256)) * (side * 3 // 256) + b"\0" * (side * 3 % 256)
rows = zlib.compressobj(1)
data = b"".join(rows.compress(row) for _ in range(side)) + rows.flush()
with open(sys.argv[1], "wb") as out:
    out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", side, side, 8, 2, 0, 0, 0)) +
              chunk(b"IDAT", data) + chunk(b"IEND", b""))
PNG
rm -f "$config"
start_program '^pagebits studio$' "$studio" "$work/huge.png"
xdotool windowfocus --sync "$window"
case "$(xdotool getwindowname "$window")" in huge.png*) fail "the load ended before the quit" ;; esac
xdotool key ctrl+q
for _ in $(seq 20); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.05; done
kill -0 "$app_pid" 2>/dev/null && fail "still running 1 s after Ctrl+Q during a load"
status=0
wait "$app_pid" || status=$?
app_pid=""
[ "$status" -eq 0 ] || fail "quit during a load: exit code $status"
[ -f "$config" ] || fail "quit during a load wrote no settings"
echo "PASS: pagebits-studio"
