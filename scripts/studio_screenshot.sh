#!/usr/bin/env bash
# Takes the README's screenshot of pagebits-studio under a private Xvfb
# server: the landscape of make_photo.py, dithered (Atkinson) for a
# 128x64 OLED.
#
#   scripts/studio_screenshot.sh [BUILD_DIR] [OUT.png]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/normal} out=${2:-docs/pagebits-studio.png}
. tests/support/xvfb_session.sh

python3 scripts/make_photo.py "$work/lake.png" 1600 900
start_xvfb 1400x900x24
export HOME="$work/home" LANG=C.UTF-8 LANGUAGE=en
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
window=$(wait_main_window '^lake\.png')
xdotool windowsize --sync "$window" 1260 760
sleep 1
import -window "$window" "$out"
echo "wrote $out"
