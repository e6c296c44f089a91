#!/usr/bin/env bash
# Drives one Windows edition under Wine in a private Xvfb server, as a user
# would: Ctrl+O, type the picture's path (in a folder with Cyrillic letters),
# Return, Ctrl+S, slider keys, Ctrl+S again, close the window. Each file saved
# on the Wine desktop must equal, byte for byte, what pagebits.exe writes under
# Wine and what the Linux pagebits writes; the program must exit with 0.
#
#   wine_edition_test.sh PROGRAM.exe PAGEBITS.exe EDITION PICTURE [LINUX_PAGEBITS] [SCREENSHOT.png]
set -euo pipefail

program=$1 pagebits_exe=$2 edition=$3 source_picture=$4 linux_pagebits=${5:-} screenshot=${6:-}
wine=${PAGEBITS_WINE:-wine}
if [ "$edition" = 128x64 ]; then prefix="Конт "; saved=(demo_graphics/graphics.c demo_graphics/demo_graphics.ino)
else prefix="Кон "; saved=(graphics.c); fi

fail() {
  echo "FAIL: $*" >&2
  [ -n "${PAGEBITS_FAILURE_SHOT:-}" ] && import -window root "$PAGEBITS_FAILURE_SHOT" 2>/dev/null
  exit 1
}
. "$(dirname "$0")/wine_session.sh"
start_wine_session 800x600x24

# The desktop the program will find, from the same registry value it reads.
desktop_win=$("$wine" reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders' /v Desktop \
  2>/dev/null | tr -d '\r' | sed -n 's/^ *Desktop *REG_SZ *//p')
[ -n "$desktop_win" ] || fail "the Wine registry names no desktop"
desktop=$(winepath -u "$desktop_win" 2>/dev/null)
mkdir -p "$desktop"
rm -rf "${desktop:?}"/*

# xdotool cannot type Cyrillic letters into Wine's dialog, so the window
# opens a plain path; pagebits.exe below gets the Cyrillic one.
mkdir -p "$work/папка" "$work/plain"
picture="$work/plain/picture.bmp"
cp "$source_picture" "$picture"
picture_win=$(winepath -w "$picture")
cyrillic_picture="$work/папка/картинка.bmp"
cp "$source_picture" "$cyrillic_picture"
cyrillic_win=$(winepath -w "$cyrillic_picture")

wait_title() {  # the main window's title becomes $1
  for _ in $(seq 300); do
    [ "$(xdotool getwindowname "$window" 2>/dev/null)" = "$1" ] && return 0
    sleep 0.05
  done
  fail "title is '$(xdotool getwindowname "$window")', expected '$1'"
}
wait_named() {  # prints the id of a visible window named $1
  local found
  for _ in $(seq 300); do
    found=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1) && [ -n "$found" ] && { echo "$found"; return 0; }
    sleep 0.05
  done
  fail "no window named '$1' appeared"
}
# Dismisses the message that follows a save, then compares with both pagebits at threshold $1.
check_save() {
  local reference="$work/reference-$1" linux="$work/linux-$1"
  for _ in $(seq 300); do [ -e "$desktop/${saved[0]}" ] && break; sleep 0.05; done
  [ -e "$desktop/${saved[0]}" ] || fail "nothing was saved on the desktop at threshold $1"
  sleep 0.5
  [ -n "$screenshot" ] && [ "$1" = 127 ] && import -window root "$work/screen-with-message.png" 2>/dev/null || true
  xdotool key Return
  sleep 0.5
  mkdir -p "$reference"
  "$wine" "$pagebits_exe" -e "$edition" -t "$1" -o "$(winepath -w "$reference")" "$picture_win" >/dev/null 2>&1 ||
    fail "pagebits.exe failed at threshold $1"
  for file in "${saved[@]}"; do
    cmp "$desktop/$file" "$reference/$file" || fail "$file at threshold $1 differs from pagebits.exe"
  done
  if [ -n "$linux_pagebits" ]; then
    mkdir -p "$linux"
    "$linux_pagebits" -e "$edition" -t "$1" -o "$linux" "$picture" >/dev/null
    for file in "${saved[@]}"; do
      cmp "$desktop/$file" "$linux/$file" || fail "$file at threshold $1 differs from the Linux pagebits"
    done
  fi
  local also=""
  [ -n "$linux_pagebits" ] && also=" and the Linux pagebits'"
  echo "threshold $1: the saved files equal the output of pagebits.exe$also"
  rm -rf "${desktop:?}"/*
}

"$wine" "$program" >"$work/program.log" 2>&1 &
app_pid=$!
window=$(wait_named OK)
xdotool windowfocus --sync "$window" 2>/dev/null || true
sleep 0.5

xdotool key ctrl+o
dialog=$(wait_named "Файлы с картинками;")
sleep 0.5
xdotool type --delay 5 "$picture_win"
xdotool key Return
wait_title "${prefix}127"

if [ -n "$screenshot" ]; then
  sleep 0.5
  eval "$(xdotool getwindowgeometry --shell "$window")"
  import -window root -crop "$((WIDTH + 16))x$((HEIGHT + 40))+$((X - 8))+$((Y - 32))" +repage "$screenshot" 2>/dev/null ||
    echo "no screenshot: $?"
fi

xdotool key ctrl+s
check_save 127

# Three steps right, one page (a fifth of the range) down.
xdotool key Right Right Right
wait_title "${prefix}130"
xdotool key Next
wait_title "${prefix}180"
xdotool key ctrl+s
check_save 180

# The close box's way: the window is asked to close, the program ends with 0.
xdotool key alt+F4
status=0
for _ in $(seq 300); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.05; done
wait "$app_pid" || status=$?
app_pid=""
[ "$status" -eq 0 ] || fail "the program exited with $status: $(tail -n 5 "$work/program.log")"

# pagebits.exe on its own: Cyrillic paths in and out, --stdout without carriage returns.
mkdir -p "$work/вывод"
"$wine" "$pagebits_exe" -e "$edition" --stdout "$cyrillic_win" >"$work/stdout.c" 2>/dev/null || fail "pagebits.exe --stdout failed"
cmp "$work/stdout.c" "$work/reference-127/${saved[0]}" || fail "--stdout differs from the saved graphics.c"
! grep -q $'\r' "$work/stdout.c" || fail "--stdout added carriage returns"
"$wine" "$pagebits_exe" -e "$edition" -o "$(winepath -w "$work/вывод")" "$cyrillic_win" >/dev/null 2>&1 ||
  fail "pagebits.exe could not write to a Cyrillic folder"
cmp "$work/вывод/${saved[0]}" "$work/reference-127/${saved[0]}" || fail "output in the Cyrillic folder differs"
echo "closing exits with 0; pagebits.exe reads and writes Cyrillic paths; --stdout is binary"
