# A private Xvfb server and a private Wine prefix on it, for the scripts that
# run Windows programs under Wine: a wineserver shared with programs that ran
# without a display would give these no window driver. Source it after
# defining `fail` (if the caller has its own), then call start_wine_session.
# Both are stopped and removed on exit.
#
#   . tests/editions/wine_session.sh
#   start_wine_session 800x600x24
. "$(dirname "${BASH_SOURCE[0]}")/../support/xvfb_session.sh"
trap 'WINEPREFIX="$work/prefix" wineserver -k 2>/dev/null || true; cleanup' EXIT

start_wine_session() {  # Xvfb at screen geometry $1, then the prefix, without the Mono and Gecko installers
  start_xvfb "$1"
  export HOME="$work/home" WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  mkdir -p "$HOME"
  wineboot -i >"$work/wineboot.log" 2>&1 || fail "wineboot failed: $(tail -n 5 "$work/wineboot.log")"
  wineserver -w
}
