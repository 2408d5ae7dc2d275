#!/bin/sh
# The program as a user meets it: started on an X display (Xvfb, with no
# window manager, so the client area is the whole 696 × 480), Go clicked
# with the mouse, the picture checked, the window closed, exit status 0.
#   window_e2e.sh SIVIA PROBE OUTDIR
set -eu
sivia="$1"
probe="$2"
out="$3"
mkdir -p "$out"

fail() {
  echo "window_e2e: $*" >&2
  exit 1
}

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$out/display" 2>"$out/xvfb.log" &
xvfb=$!
sivia_pid=""
cleanup() {
  [ -n "$sivia_pid" ] && kill "$sivia_pid" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT

for _ in $(seq 100); do [ -s "$out/display" ] && break; sleep 0.1; done
[ -s "$out/display" ] || fail "Xvfb did not start"
DISPLAY=":$(cat "$out/display")"
export DISPLAY

QT_QPA_PLATFORM=xcb "$sivia" >"$out/sivia.log" 2>&1 &
sivia_pid=$!

window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Form1$' | head -n 1)
[ -n "$window" ] || fail "no window named Form1"

# Both controls show at start: Go's face is not the form's colour.
[ "$("$probe" pixel "$window" 5 5)" = "0xF0F0F0" ] || fail "the form is not its face colour at start"

# Press Go: the button is at (408, 72), 75 × 25.
xdotool mousemove --window "$window" 445 84 click 1

# The paving: white over the whole area, yellow where the boxes were accepted.
painted=""
for _ in $(seq 100); do
  if [ "$("$probe" pixel "$window" 5 5)" = "0xFFFFFF" ]; then painted=yes; break; fi
  sleep 0.1
done
[ -n "$painted" ] || fail "Go painted nothing"
"$probe" shot "$window" "$out/press-1.ppm" || fail "no screenshot"
[ "$("$probe" pixel "$window" 400 228)" = "0x00FFFF" ] || fail "no yellow where p = (0.30, 0.10)"
[ "$("$probe" pixel "$window" 445 84)" = "0xFFFFFF" ] || fail "Go is still shown"
[ "$("$probe" pixel "$window" 221 300)" = "0x000000" ] || fail "no outline of the first contraction"

# Asked again if need be: now and then Qt under Xvfb drops the first request
# (a bare QWidget with a QPlainTextEdit child does the same).
for _ in 1 2 3 4 5; do
  "$probe" close "$window" 2>/dev/null || true
  for _ in $(seq 20); do kill -0 "$sivia_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$sivia_pid" 2>/dev/null || break
done
kill -0 "$sivia_pid" 2>/dev/null && fail "the window did not close"
status=0
wait "$sivia_pid" || status=$?
sivia_pid=""
[ "$status" -eq 0 ] || fail "sivia exited with status $status"
echo "window_e2e: passed"
