#!/bin/sh
# The window programs where there is no display: with DISPLAY (and Wayland
# and Qt's platform) unset, and with a DISPLAY that no server answers, each
# prints one line saying so and exits 1; pagebits-studio's --help and
# --version work all the same, and an unknown option is a usage error. With
# QT_QPA_PLATFORM=offscreen a program still starts (and is stopped here).
# Usage: no_display_test.sh CONVERT128X64 CONVERT84X48 PAGEBITS_STUDIO
set -u
work=$(mktemp -d "${TMPDIR:-/tmp}/pagebits-nodisplay-XXXXXX")
trap 'rm -rf "$work"' EXIT
export HOME="$work" XDG_CONFIG_HOME="$work/config"
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# A display number no X server holds: no lock file and no socket.
n=99
while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done

# expect CODE STDOUT_PATTERN STDERR_LINE COMMAND...
expect() {
  code=$1 out_pattern=$2 err_line=$3
  shift 3
  status=0
  "$@" >"$work/out" 2>"$work/err" </dev/null || status=$?
  shown="$*"
  [ "$status" -eq "$code" ] || fail "$shown: exit $status, not $code"
  if [ -n "$out_pattern" ]; then
    grep -q -- "$out_pattern" "$work/out" || fail "$shown: standard output lacks '$out_pattern': $(cat "$work/out")"
  else
    [ ! -s "$work/out" ] || fail "$shown: prints on standard output: $(cat "$work/out")"
  fi
  [ "$(cat "$work/err")" = "$err_line" ] || fail "$shown: standard error is '$(cat "$work/err")', not '$err_line'"
}

for program in "$@"; do
  name=$(basename "$program")
  expect 1 "" "$name: cannot open a display (DISPLAY is not set): run it in a graphical session" \
    env -u DISPLAY "$program"
  expect 1 "" "$name: cannot open a display (no connection to DISPLAY=:$n): run it in a graphical session" \
    env DISPLAY=:$n "$program"
  # Offscreen, the program starts and waits for its user.
  status=0
  QT_QPA_PLATFORM=offscreen timeout 3 "$program" >/dev/null 2>"$work/err" </dev/null || status=$?
  [ "$status" -eq 124 ] || fail "$name with QT_QPA_PLATFORM=offscreen ended with $status: $(cat "$work/err")"
done

studio=$3
for display in "-u DISPLAY" "DISPLAY=:$n"; do
  # shellcheck disable=SC2086 # the env arguments are split on purpose
  expect 0 "^Usage: pagebits-studio \[PICTURE...\]" "" env $display "$studio" --help
  expect 0 "^Usage: pagebits-studio" "" env $display "$studio" -h picture.png
  expect 0 "^pagebits-studio [0-9]" "" env $display "$studio" --version
  expect 2 "" "pagebits-studio: --bogus: unknown option (see --help)" env $display "$studio" --bogus=1 picture.png
  expect 2 "" "pagebits-studio: -x: unknown option (see --help)" env $display "$studio" picture.png -x
done

echo "$failures failures"
[ "$failures" -eq 0 ]
