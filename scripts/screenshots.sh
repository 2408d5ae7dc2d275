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

# The examples' pictures: the commands of each folder's README, run as
# written from a scratch folder that holds docs/, and each picture the
# folder shows, NAME.png, copied from the press-1.png of `--out NAME`.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
ln -s "$PWD/docs" "$scratch/docs"
for folder in docs/examples/*/; do
  awk '/^```/ { fenced = !fenced; next }
       fenced && (line != "" || /^sivia-cli /) {
         if (sub(/\\$/, "")) { line = line $0; next }
         print line $0; line = "" }' "$folder/README.md" |
    while IFS= read -r command; do
      (cd "$scratch" && PATH="$OLDPWD/build/default/cli:$PATH" sh -c "$command" >/dev/null)
    done
  for picture in "$folder"*.png; do
    cp "$scratch/$(basename "$picture" .png)/press-1.png" "$picture"
  done
done
