# Sourced by the end-to-end tests: an X server of their own (Xvfb), its
# display exported, and what they start stopped in order when they end.
# Set `name` first (it heads every failure); then `start_display OUT SCREEN`.
# The scripts add what they start to `started`, newest first.

fail() {
  echo "$name: $*" >&2
  exit 1
}

# Each one gone before the next, and the server last: a server still
# closing could take the next one's socket with it.
stop() { kill "$1" 2>/dev/null && wait "$1" 2>/dev/null || true; }
started=""
cleanup() {
  for pid in $started; do stop "$pid"; done
}
trap cleanup EXIT

start_display() {
  Xvfb -displayfd 3 -screen 0 "$2" -nolisten tcp 3>"$1/display" 2>"$1/xvfb.log" &
  started="$!"
  for _ in $(seq 100); do [ -s "$1/display" ] && break; sleep 0.1; done
  [ -s "$1/display" ] || fail "Xvfb did not start"
  DISPLAY=":$(cat "$1/display")"
  export DISPLAY
}

# Forgets a program that has ended by itself (it was waited for).
forget() {
  rest=""
  for pid in $started; do [ "$pid" = "$1" ] || rest="$rest $pid"; done
  started="$rest"
}

# Sets `window` to the visible window titled exactly $1. Searched again if
# need be: a search can fail while a window manager is reparenting the
# window it looks through.
find_window() {
  window=""
  for _ in $(seq 300); do
    window=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1) || true
    [ -n "$window" ] && return 0
    sleep 0.1
  done
  fail "no window named $1"
}
