# A private Xvfb server and a program on it, for the scripts that drive a
# real window with xdotool. Source it; it sets `work` (a temporary folder),
# `xvfb_pid`, and `app_pid` and `window` (the main window's id) through
# start_program, and removes and stops them all on exit. `fail` is the
# caller's, or prints and exits.
#
#   . tests/support/xvfb_session.sh
#   start_xvfb 640x480x24
work=$(mktemp -d)
xvfb_pid="" app_pid="" window=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
declare -F fail >/dev/null || fail() { echo "FAIL: $*" >&2; exit 1; }

start_xvfb() {  # a display of our own at screen geometry $1: Xvfb picks a free number and tells it
  Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.05; done
  [ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  export DISPLAY=":$(head -n1 "$work/display")"
}
wait_main_window() {  # prints the id of the program's first visible window whose name matches $1
  local found=""
  for _ in $(seq 200); do
    found=$(xdotool search --onlyvisible --pid "$app_pid" --name "$1" 2>/dev/null | head -n1) && [ -n "$found" ] &&
      { echo "$found"; return 0; }
    kill -0 "$app_pid" 2>/dev/null || fail "the program ended before a window named '$1' appeared"
    sleep 0.05
  done
  fail "no window named '$1' appeared"
}
start_program() {  # start_program PATTERN COMMAND...: runs it on the display and sets app_pid and window (named PATTERN)
  # A program that ends before its window appears is shown with its log and
  # started once more: on a loaded two-core machine a Qt program has been seen
  # to abort while it connected to a server that had just started. A program
  # that ends twice fails the test.
  local pattern=$1 try
  shift
  for try in 1 2; do
    QT_QPA_PLATFORM=xcb "$@" >"$work/program.log" 2>&1 &
    app_pid=$!
    if window=$(wait_main_window "$pattern"); then return 0; fi
    kill -0 "$app_pid" 2>/dev/null && fail "no window named '$pattern' appeared"
    echo "note: start $try: the program ended before its window appeared; its log:" >&2
    cat "$work/program.log" >&2
  done
  fail "the program ended twice before its window appeared"
}
wait_other_window() {  # prints the id of a visible window of the program other than the main one
  for _ in $(seq 200); do
    for w in $(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null); do
      [ "$w" != "$window" ] && { echo "$w"; return 0; }
    done
    sleep 0.05
  done
  fail "no dialog appeared"
}
wait_gone() {  # the window $1 is no longer visible
  for _ in $(seq 200); do
    xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | grep -qx "$1" || return 0
    sleep 0.05
  done
  fail "window $1 did not close"
}
answer_file_dialog() {  # types the path $2 into the file dialog $1 (with $3 = replace: in place of its text), and accepts it
  xdotool windowfocus --sync "$1"
  [ "${3:-}" = replace ] && xdotool key ctrl+a
  xdotool type --delay 2 "$2"
  # The first Return may only close the list of the name completer.
  for _ in 1 2 3; do
    xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | grep -qx "$1" || break
    xdotool windowfocus --sync "$1" key Return
    sleep 0.3
  done
  wait_gone "$1"
}
