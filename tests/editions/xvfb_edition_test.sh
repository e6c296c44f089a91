#!/usr/bin/env bash
# Drives one real GUI edition under a private Xvfb server, as a user would:
# open a picture with Ctrl+O and the file dialog, save with the Save button,
# move the slider with the keyboard, save again with Ctrl+S, close the window.
# Each saved output must equal, byte for byte, what `pagebits` writes for the
# same picture and threshold, and the window's preview must show exactly the
# saved page bytes.
#
#   xvfb_edition_test.sh PROGRAM PAGEBITS EDITION X11_TEST_TOOL
set -euo pipefail

program=$1 pagebits=$2 edition=$3 tool=$4
width=${edition%x*} height=${edition#*x}
if [ "$edition" = 128x64 ]; then prefix="Конт "; saved=(demo_graphics/graphics.c demo_graphics/demo_graphics.ino)
else prefix="Кон "; saved=(graphics.c); fi

fail() { echo "FAIL: $*" >&2; [ -f "$work/program.log" ] && cat "$work/program.log" >&2; exit 1; }
. "$(dirname "$0")/../support/xvfb_session.sh"
start_xvfb 640x480x24

# A home whose desktop is "Рабочий стол", as the XDG user directories say.
export HOME="$work/home"
unset XDG_CONFIG_HOME
mkdir -p "$HOME/.config" "$HOME/Рабочий стол"
printf 'XDG_DESKTOP_DIR="$HOME/Рабочий стол"\n' >"$HOME/.config/user-dirs.dirs"
desktop="$HOME/Рабочий стол"
picture="$work/picture.bmp"
"$tool" bmp "$picture" 300 170

wait_title() {  # the main window's title becomes $1
  for _ in $(seq 200); do
    [ "$(xdotool getwindowname "$window" 2>/dev/null)" = "$1" ] && return 0
    sleep 0.05
  done
  fail "title is '$(xdotool getwindowname "$window")', expected '$1'"
}
# Save, dismiss the message, compare with pagebits at threshold $1.
check_save() {
  local message reference="$work/reference-$1"
  for _ in $(seq 200); do [ -e "$desktop/${saved[0]}" ] && break; sleep 0.05; done
  message=$(wait_other_window)
  xdotool windowfocus --sync "$message" key Return
  wait_gone "$message"
  mkdir -p "$reference"
  "$pagebits" -e "$edition" -t "$1" -o "$reference" "$picture"
  for file in "${saved[@]}"; do
    cmp "$desktop/$file" "$reference/$file" || fail "$file at threshold $1 differs from pagebits"
  done
  [ "$(ls -A "$desktop" | wc -l)" -eq 1 ] || fail "unexpected files on the desktop: $(ls -A "$desktop")"
  # The window repaints what the message box covered once it is gone.
  local shown=""
  for _ in $(seq 40); do
    shown=$("$tool" check-view "$window" "$desktop/${saved[0]}" "$width" "$height" 2>/dev/null) && break
    sleep 0.05
  done
  [ -n "$shown" ] || fail "the preview does not show what was saved at threshold $1"
  echo "threshold $1: saved files equal pagebits' output; the preview shows them at $shown"
  rm -rf "${desktop:?}"/*
}

# Under the sanitizers, leaks inside the system's font and D-Bus libraries do not count.
export LSAN_OPTIONS="suppressions=$(dirname "$0")/lsan_system_libraries.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
start_program '^OK$' "$program"
xdotool windowfocus --sync "$window"

# Open through Ctrl+O and the dialog.
xdotool key --window "$window" ctrl+o
dialog=$(wait_other_window)
[ "$(xdotool getwindowname "$dialog")" = "Файлы с картинками;" ] || fail "dialog title '$(xdotool getwindowname "$dialog")'"
answer_file_dialog "$dialog" "$picture"
wait_title "${prefix}127"

# Save with the toolbar's Save button, the second button of the bar.
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove --sync $((X + 47)) $((Y + 14)) click 1
xdotool mousemove 0 0
check_save 127

# The slider: Tab gives it the focus; Page Down, then three steps right.
xdotool windowfocus --sync "$window"
xdotool key --window "$window" Tab Page_Down
wait_title "${prefix}77"
xdotool key --window "$window" Right Right Right
wait_title "${prefix}80"
xdotool key --window "$window" ctrl+s
check_save 80
cmp -s "$work/reference-127/${saved[0]}" "$work/reference-80/${saved[0]}" && fail "the test picture looks alike at 127 and 80"

# The close box's request ends the program with exit code 0.
"$tool" close "$window"
status=0
wait "$app_pid" || status=$?
app_pid=""
[ "$status" -eq 0 ] || fail "exit code $status"
echo "PASS: $edition"
