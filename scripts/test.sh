#!/bin/sh
# Installs what is missing, builds and runs every test.
#   scripts/test.sh            the optimised build
#   scripts/test.sh sanitize   with AddressSanitizer and UndefinedBehaviorSanitizer
#   scripts/test.sh thread     the pavings on many threads under ThreadSanitizer
set -eu
cd "$(dirname "$0")/.."
preset="${1:-default}"

scripts/setup.sh
cmake --preset "$preset"
cmake --build --preset "$preset" -j "$(nproc)"
# The default build also tests the web page, built first.
if [ "$preset" = default ]; then
  scripts/web.sh --build-only
fi
ctest --preset "$preset" -j "$(nproc)"
