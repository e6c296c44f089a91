#!/usr/bin/env bash
# Runs one Windows program under Wine in a private Xvfb server (24-bit, so
# that colours read back exactly) and a private Wine prefix (see
# wine_session.sh).
#
#   wine_xvfb_run.sh WINE PROGRAM.exe [ARGUMENTS...]
set -euo pipefail

wine=$1
shift
. "$(dirname "$0")/wine_session.sh"
start_wine_session 1024x768x24
"$wine" "$@"
