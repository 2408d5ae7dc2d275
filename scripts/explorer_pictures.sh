#!/bin/sh
# Remakes the README's pictures of sivia-explorer: four views, and an
# animated GIF of the step mode made from the view after each event.
# Needs ffmpeg for the GIF; installs it when missing (with sudo when not root).
set -eu
cd "$(dirname "$0")/.."
cmake --build --preset default --target sivia-explorer
explorer=build/default/explorer/sivia-explorer
out=docs/explorer
mkdir -p "$out"
export QT_QPA_PLATFORM=offscreen
XDG_CONFIG_HOME=$(mktemp -d)
export XDG_CONFIG_HOME

"$explorer" --rigorous --epsilon 0.01 --export "$out/explorer.png"
"$explorer" --data docs/windowed.csv --model "a*exp(-k*t) + c" --param a=0,30 --param k=0.01,2 --param c=-5,5 \
  --epsilon 0.05 --export "$out/explorer-model.png"
"$explorer" --data docs/windowed.csv --model "a*exp(-k*t) + c" --param a=0,30 --param k=0.01,2 --param c=-5,5 \
  --epsilon 0.05 --plot pairs --export "$out/explorer-pairs.png"
"$explorer" --epsilon 0.05 --step 150 --export "$out/explorer-step.png"

if ! command -v ffmpeg >/dev/null 2>&1; then
  if [ "$(id -u)" -eq 0 ]; then as_root=""; else as_root="sudo"; fi
  $as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends ffmpeg
fi
frames=$(mktemp -d)
trap 'rm -rf "$frames" "$XDG_CONFIG_HOME"' EXIT
k=0
while [ "$k" -le 160 ]; do
  "$explorer" --epsilon 0.05 --step "$k" --export "$frames/$(printf '%03d' $((k / 2))).png"
  k=$((k + 2))
done
ffmpeg -loglevel error -y -framerate 8 -i "$frames/%03d.png" \
  -vf "scale=960:-1:flags=lanczos,split[a][b];[a]palettegen=max_colors=32[p];[b][p]paletteuse" "$out/step.gif"
echo "explorer_pictures: $out"
