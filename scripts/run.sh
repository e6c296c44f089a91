#!/bin/sh
# Installs what is missing, builds pagebits, and runs it:
#   scripts/run.sh              the 128x64 window when a display is there; without
#                               one, pagebits converts the sample picture and shows it
#   scripts/run.sh 84x48        the other edition
#   scripts/run.sh studio [PICTURE]   the studio window
#   scripts/run.sh OPTIONS...   pagebits itself with those arguments (--help, -s 128x32 a.png, ...)
set -eu
cd "$(dirname "$0")/.."
sh scripts/install_deps.sh
echo "run: building in build/normal (the first build takes a minute or two)..." >&2
status=$(mktemp)
{ if sh scripts/build.sh build/normal 2>&1; then echo 0 >"$status"; else echo 1 >"$status"; fi; } |
  while IFS= read -r line; do
    case "$line" in
      \[*) printf '\r%s' "${line%% *}" >&2 ;;  # ninja's [done/total]
      *FAILED*|*error*|*warning*) printf '\n%s\n' "$line" >&2 ;;
    esac
  done
built=$(cat "$status")
rm -f "$status"
if [ "$built" != 0 ]; then
  printf '\nrun: the build failed (see above, and build/normal/configure.log)\n' >&2
  exit 1
fi
printf '\rrun: build done.          \n' >&2

has_display() { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }

case "${1:-}" in
  ""|128x64|84x48)
    edition="${1:-128x64}"
    if has_display && [ -x "build/normal/apps/convert$edition" ]; then
      exec "build/normal/apps/convert$edition"
    fi
    mkdir -p out
    exec build/normal/apps/pagebits -e "$edition" --ascii --preview out/preview.png -o out samples/logo.bmp
    ;;
  studio)
    shift
    exec build/normal/apps/pagebits-studio "$@"
    ;;
  *)
    exec build/normal/apps/pagebits "$@"
    ;;
esac
