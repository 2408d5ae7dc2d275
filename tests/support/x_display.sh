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

# Closes the program $1 as a user would, by `$2` (a command asking its
# window to close), asked again if need be: now and then Qt under Xvfb
# drops the first request, and under load a request can take seconds to be
# served; each is given up to three seconds, for up to ten requests. Fails
# unless the program exits with status 0.
close_and_wait() {
  for _ in $(seq 10); do
    eval "$2" 2>/dev/null || true
    for _ in $(seq 30); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$1" 2>/dev/null || break
  done
  kill -0 "$1" 2>/dev/null && fail "the window did not close"
  status=0
  wait "$1" || status=$?
  forget "$1"
  [ "$status" -eq 0 ] || fail "the program exited with status $status"
}
