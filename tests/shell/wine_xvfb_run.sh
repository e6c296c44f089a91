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
. "$(dirname "$0")/../support/xvfb_session.sh"
trap 'WINEPREFIX="$work/prefix" wineserver -k 2>/dev/null || true; cleanup' EXIT
start_xvfb 1024x768x24

export HOME="$work/home" WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$HOME"
wineboot -i >"$work/wineboot.log" 2>&1 || fail "wineboot failed: $(tail -n 5 "$work/wineboot.log")"
wineserver -w
"$wine" "$@"
