#!/usr/bin/env bash
# Takes the README's screenshot of pagebits-studio under a private Xvfb
# server: the landscape of make_photo.py, dithered (Atkinson) for a
# 128x64 OLED.
#
#   scripts/studio_screenshot.sh [BUILD_DIR] [OUT.png]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/normal} out=${2:-docs/pagebits-studio.png}
work=$(mktemp -d)
xvfb_pid="" app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

python3 scripts/make_photo.py "$work/lake.png" 1600 900
Xvfb -displayfd 3 -screen 0 1400x900x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$work/display")" HOME="$work/home" LANG=C.UTF-8 LANGUAGE=en
unset XDG_CONFIG_HOME
mkdir -p "$HOME/.config/pagebits"
cat >"$HOME/.config/pagebits/pagebits-studio.conf" <<'CONF'
[picture]
dither=atkinson
[view]
look=white
zoom=0
CONF
QT_QPA_PLATFORM=xcb "$build/apps/pagebits-studio" "$work/lake.png" >/dev/null 2>&1 &
app_pid=$!
window=""
for _ in $(seq 200); do
  window=$(xdotool search --onlyvisible --pid "$app_pid" --name '^lake\.png' 2>/dev/null | head -n1) && [ -n "$window" ] && break
  sleep 0.05
done
[ -n "$window" ] || { echo "studio_screenshot: the window did not appear" >&2; exit 1; }
xdotool windowsize --sync "$window" 1260 760
sleep 1
import -window "$window" "$out"
echo "wrote $out"
