#!/usr/bin/env bash
# Runs one Windows program under Wine in a private Xvfb server (24-bit, so
# that colours read back exactly) and a private Wine prefix: a wineserver
# shared with programs that ran without a display would give this one no
# window driver either.
#
#   wine_xvfb_run.sh WINE PROGRAM.exe [ARGUMENTS...]
set -euo pipefail

wine=$1
shift
work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  WINEPREFIX="$work/prefix" wineserver -k 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.05; done
if [ ! -s "$work/display" ]; then
  echo "FAIL: Xvfb did not start: $(cat "$work/xvfb.log")" >&2
  exit 1
fi
export DISPLAY=":$(head -n1 "$work/display")"

export HOME="$work/home" WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$HOME"
if ! wineboot -i >"$work/wineboot.log" 2>&1; then
  echo "FAIL: wineboot failed: $(tail -n 5 "$work/wineboot.log")" >&2
  exit 1
fi
wineserver -w
"$wine" "$@"
