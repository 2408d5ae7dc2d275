#!/bin/sh
# Remakes the README's pictures with sivia-cli.
set -eu
cd "$(dirname "$0")/.."
cmake --build --preset default --target sivia-cli
build/default/cli/sivia-cli --presses 2 --out docs >/dev/null
build/default/cli/sivia-cli --presses 2 --rigorous --out docs/rigorous >/dev/null
build/default/cli/sivia-cli --presses 2 --axes --out docs/axes >/dev/null
build/default/cli/sivia-cli --presses 2 --axes --rigorous --data docs/simulated.csv --epsilon 0.01 --view auto \
  --data-view auto --out docs/own-data >/dev/null
build/default/cli/sivia-cli --presses 1 --axes --rigorous --epsilon 0.01 --view auto --out docs/three-colours >/dev/null
