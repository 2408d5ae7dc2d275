#!/bin/sh
# sivia-explorer as a user meets it on an X display (Xvfb): it starts and
# paves, keys step the replay back and forth, screenshots are taken, and it
# closes with exit status 0.
#   explorer_e2e.sh EXPLORER PROBE OUTDIR
set -eu
explorer="$1"
probe="$2"
out="$3"
rm -rf "$out"
mkdir -p "$out/config"

name=explorer_e2e
. "$(dirname "$0")/../support/x_display.sh"
start_display "$out" 1400x900x24

XDG_CONFIG_HOME="$out/config" QT_QPA_PLATFORM=xcb "$explorer" --epsilon 0.05 >"$out/explorer.log" 2>&1 &
app=$!
started="$app $started"

find_window sivia-explorer

# The paving shows: accepted boxes in yellow, proven or not.
yellow=0
for _ in $(seq 100); do
  yellow=$("$probe" count "$window" 0x00FFFF 2>/dev/null || echo 0)
  [ "$yellow" -gt 200 ] && break
  sleep 0.1
done
[ "$yellow" -gt 200 ] || fail "no accepted box painted yellow"
"$probe" shot "$window" "$out/paved.ppm" || fail "no screenshot"

# Left steps back from the end: the box being decided is outlined in red,
# and Right steps forward to the finished paving again.
xdotool windowfocus --sync "$window" 2>/dev/null || true
red=0
for _ in $(seq 30); do
  xdotool key --window "$window" Left
  sleep 0.2
  red=$("$probe" count "$window" 0x0000FF 2>/dev/null || echo 0)
  [ "$red" -gt 20 ] && break
done
[ "$red" -gt 20 ] || fail "no current box after Left"
"$probe" shot "$window" "$out/stepped.ppm" || fail "no screenshot"
xdotool key --window "$window" f PageDown
sleep 0.5

for _ in $(seq 10); do
  "$probe" close "$window" 2>/dev/null || true
  for _ in $(seq 30); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$app" 2>/dev/null || break
done
kill -0 "$app" 2>/dev/null && fail "the window did not close"
status=0
wait "$app" || status=$?
forget "$app"
[ "$status" -eq 0 ] || fail "sivia-explorer exited with status $status"
[ -s "$out/config/sivia/sivia-explorer.conf" ] || fail "no settings kept"
echo "explorer_e2e: passed"
