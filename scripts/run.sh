#!/bin/sh
# Installs what is missing, builds pagebits, and runs it: the 128x64 window
# when a display is there (scripts/run.sh 84x48 for the other edition),
# otherwise pagebits converts the sample picture and shows its preview.
set -eu
cd "$(dirname "$0")/.."
sh scripts/install_deps.sh
sh scripts/build.sh build/normal >/dev/null

edition="${1:-128x64}"
if { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; } && [ -x "build/normal/apps/convert$edition" ]; then
  exec "build/normal/apps/convert$edition"
fi

mkdir -p out
build/normal/apps/pagebits -e "$edition" --ascii --preview out/preview.png -o out samples/logo.bmp
