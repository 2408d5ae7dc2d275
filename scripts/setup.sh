#!/bin/sh
# Installs the Debian packages this project needs, those that are missing
# only. Safe to run again. Uses sudo when not run as root.
#   scripts/setup.sh        everything: the programs, the page and the tests
#   scripts/setup.sh web    what building the web page needs
set -eu

# The page: the engine built by emscripten, the scripts bundled by esbuild,
# both run by Node (one from elsewhere is used as it is); the tests drive
# Chromium through chromedriver.
web_packages="cmake make emscripten esbuild"
command -v node >/dev/null 2>&1 || web_packages="$web_packages nodejs"

packages="
  build-essential g++ cmake git pkg-config
  libgtest-dev libbenchmark-dev libmpfr-dev libmpfi-dev libglpk-dev libopenmpi-dev openmpi-bin parallel
  slurm-wlm munge
  qt6-base-dev qt6-svg-dev qt6-qpa-plugins libgl-dev fonts-dejavu-core
  xvfb xauth xdotool x11-utils openbox libxcb1-dev locales time
  help2man dpkg-dev file desktop-file-utils
  python3 python3-dev pybind11-dev python3-numpy python3-matplotlib python3-pytest
  python3-nbclient python3-nbformat python3-ipykernel python3-tqdm python3-pandas
  $web_packages chromium chromium-driver
"
if [ "${1:-}" = web ]; then
  packages="$web_packages"
fi

missing=""
for p in $packages; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done

if [ -z "$missing" ]; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  as_root=""
elif command -v sudo >/dev/null 2>&1; then
  as_root="sudo"
else
  echo "setup: these packages are missing and neither root nor sudo is available:$missing" >&2
  exit 1
fi

# Another package tool (an update on a desktop that has just booted) may
# hold the lock: apt waits for it up to five minutes rather than failing.
lock_wait=300
if command -v fuser >/dev/null 2>&1 && $as_root fuser /var/lib/dpkg/lock-frontend /var/lib/apt/lists/lock >/dev/null 2>&1; then
  echo "setup: another package tool is running; waiting up to $lock_wait s for it to finish" >&2
fi
echo "setup: installing$missing"
$as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=$lock_wait update -qq
# shellcheck disable=SC2086
$as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=$lock_wait install -y -qq \
  --no-install-recommends $missing
