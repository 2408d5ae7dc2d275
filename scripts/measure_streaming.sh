#!/bin/sh
# Peak memory and file size of one press at a small precision, with the
# trace and with an SVG picture: both are written as they are drawn, so the
# memory stays flat however many boxes the paving has.
#   scripts/measure_streaming.sh [EPSILON]     (default 1e-4)
set -eu
cd "$(dirname "$0")/.."
epsilon="${1:-1e-4}"
cli=build/default/cli/sivia-cli
[ -x "$cli" ] || cmake --build --preset default --target sivia-cli
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

measure() {
  label=$1
  shift
  /usr/bin/time -f "%M" -o "$out/peak" "$cli" --out "$out/$label" --presses 1 --epsilon "$epsilon" "$@" \
    >/dev/null 2>"$out/err" || { cat "$out/err" >&2; exit 1; }
  size=$(du -b "$out/$label" | cut -f1)
  echo "$label: peak $(($(cat "$out/peak") / 1024)) MB, files $((size / 1048576)) MB"
}

echo "one press at --epsilon $epsilon"
measure trace --trace
measure svg --format svg
