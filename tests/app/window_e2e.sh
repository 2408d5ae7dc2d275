#!/bin/sh
# The program as a user meets it: started on an X display (Xvfb), Go
# clicked with the mouse, the picture checked, the window closed, exit
# status 0.
#   window_e2e.sh SIVIA PROBE OUTDIR           no window manager: the client
#                                              area is the whole 696 × 480
#   window_e2e.sh SIVIA PROBE OUTDIR framed    under a window manager: the
#                                              frame and the client area make
#                                              696 × 480, and Alt+F4 closes
set -eu
sivia="$1"
probe="$2"
out="$3"
framed="${4:-}"
mkdir -p "$out"

name=window_e2e
. "$(dirname "$0")/../support/x_display.sh"
start_display "$out" 1024x768x24

if [ -n "$framed" ]; then
  openbox >"$out/wm.log" 2>&1 &
  started="$! $started"
  for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break; sleep 0.1; done
  # Openbox announces itself before it handles requests: a window mapped
  # in between is never managed, nor shown.
  sleep 1
fi

QT_QPA_PLATFORM=xcb "$sivia" >"$out/sivia.log" 2>&1 &
sivia_pid=$!
started="$sivia_pid $started"

find_window Form1

if [ -n "$framed" ]; then
  # The stored size is the outer one: frame and client area add up to it.
  fitted=""
  for _ in $(seq 50); do
    extents=$(xprop -id "$window" _NET_FRAME_EXTENTS | sed -n 's/.* = //p' | tr -d ' ')
    width=$(xwininfo -id "$window" | sed -n 's/^ *Width: //p')
    height=$(xwininfo -id "$window" | sed -n 's/^ *Height: //p')
    if [ -n "$extents" ]; then
      outer=$(echo "$extents" | awk -F, -v w="$width" -v h="$height" '{ print w + $1 + $2 "x" h + $3 + $4 }')
      if [ "$outer" = "696x480" ]; then fitted=yes; break; fi
    fi
    sleep 0.1
  done
  [ -n "$fitted" ] || fail "frame $extents and client ${width}x$height do not make 696x480"
fi

# The form shows its face colour at start, once the window system has had
# it painted: under load the window can be found before its first paint.
faced=""
for _ in $(seq 100); do
  if [ "$("$probe" pixel "$window" 5 5)" = "0xF0F0F0" ]; then faced=yes; break; fi
  sleep 0.1
done
[ -n "$faced" ] || fail "the form is not its face colour at start"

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
[ "$("$probe" count "$window" 0x00FFFF)" -gt 20 ] || fail "no accepted box painted yellow"
[ "$("$probe" count "$window" 0x000000)" -gt 200 ] || fail "no outlines of the contractions"
[ "$("$probe" pixel "$window" 445 84)" = "0xFFFFFF" ] || fail "Go is still shown"
if [ -z "$framed" ]; then
  [ "$("$probe" pixel "$window" 400 228)" = "0x00FFFF" ] || fail "no yellow where p = (0.30, 0.10)"
  [ "$("$probe" pixel "$window" 221 300)" = "0x000000" ] || fail "no outline of the first contraction"
fi

if [ -n "$framed" ]; then
  close_and_wait "$sivia_pid" 'xdotool windowactivate --sync "$window" key alt+F4'
else
  close_and_wait "$sivia_pid" '"$probe" close "$window"'
fi
echo "window_e2e: passed"
