#!/bin/sh
# Installs what is missing, builds and starts the program. Where there is
# no display, presses Go twice without a window and writes the pictures.
set -eu
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake --preset default
cmake --build --preset default -j "$(nproc)" --target sivia sivia-cli

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  out=build/pictures
  echo "run: no display here; pressing Go twice without a window instead" >&2
  build/default/cli/sivia-cli --presses 2 --out "$out"
  echo "run: the pictures are $out/press-1.png (the paving) and $out/press-2.png (the data plane)" >&2
  exit 0
fi
exec build/default/app/sivia
