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

# A data file that cannot be read: one line and exit 2, before any window.
status=0
XDG_CONFIG_HOME="$out/config" QT_QPA_PLATFORM=offscreen "$explorer" --data /dev/zero >"$out/bad.log" 2>&1 || status=$?
[ "$status" -eq 2 ] || fail "--data /dev/zero: exit $status, not 2"
grep -q '^sivia-explorer: /dev/zero:1: a NUL byte' "$out/bad.log" || fail "--data /dev/zero: $(cat "$out/bad.log")"
# So is a plot of parameters the box does not have.
status=0
XDG_CONFIG_HOME="$out/config" QT_QPA_PLATFORM=offscreen "$explorer" --model "a*exp(-k*t)" --param a=0,30 --param k=0,1 \
  --plot a,c --export "$out/none.png" >"$out/bad.log" 2>&1 || status=$?
[ "$status" -eq 2 ] || fail "--plot a,c: exit $status, not 2"
[ ! -e "$out/none.png" ] || fail "--plot a,c: a picture written"
grep -q "^sivia-explorer: --plot 'a,c': two of the parameters (a, k) are accepted$" "$out/bad.log" ||
  fail "--plot a,c: $(cat "$out/bad.log")"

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

# Counts the pixels of a colour, 0 when the window cannot be read.
count() { "$probe" count "$window" "$1" 2>/dev/null || echo 0; }

# Presses a key until `changed` (a shell test) holds, up to 30 times: a key
# that does nothing fails the test.
press_until() {
  key="$1"
  changed="$2"
  for _ in $(seq 30); do
    xdotool key --window "$window" "$key"
    sleep 0.2
    if eval "$changed"; then return 0; fi
  done
  fail "$key changed nothing"
}

# Left steps back from the end: the box being decided is outlined in red
# (the legend's sample of it is a few red pixels at most).
xdotool windowfocus --sync "$window" 2>/dev/null || true
red_at_end=$(count 0x0000FF)
press_until Left '[ "$(count 0x0000FF)" -gt $((red_at_end + 20)) ]'
"$probe" shot "$window" "$out/stepped.ppm" || fail "no screenshot"

# Right steps forward to the finished paving again: the red box is gone.
press_until Right '[ "$(count 0x0000FF)" -le "$red_at_end" ]'

# The wheel zooms the parameter plane out about the cursor, and F fits it to
# the accepted boxes again: they fill as much of it as at the start.
yellow=$(count 0x00FFFF)
zoomed=""
for _ in $(seq 30); do
  xdotool mousemove --window "$window" 250 350 click 5
  sleep 0.2
  if [ "$(count 0x00FFFF)" -lt $((yellow / 2)) ]; then zoomed=yes; break; fi
done
[ -n "$zoomed" ] || fail "the wheel did not zoom out"
press_until f '[ "$(count 0x00FFFF)" -ge $((yellow * 9 / 10)) ]'

# Next (the key X calls PageDown) halves the precision: the settings kept at
# the close say so.
xdotool key --window "$window" Next
sleep 0.5

close_and_wait "$app" '"$probe" close "$window"'
conf="$out/config/sivia/sivia-explorer.conf"
[ -s "$conf" ] || fail "no settings kept"
grep -qx 'epsilon=0.025' "$conf" || fail "Next did not halve the precision: $(grep epsilon "$conf")"
echo "explorer_e2e: passed"
