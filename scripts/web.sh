#!/bin/sh
# Installs what is missing, builds the web page into build/web and serves
# it on 127.0.0.1 (port 8080 unless --port N).
#   scripts/web.sh                 builds and serves
#   scripts/web.sh --port 9000     on another port
#   scripts/web.sh --build-only    only builds
set -eu
cd "$(dirname "$0")/.."

port=8080
serve=yes
while [ $# -gt 0 ]; do
  case "$1" in
    --build-only) serve=no ;;
    --port)
      [ $# -ge 2 ] || { echo "web.sh: --port needs a number" >&2; exit 2; }
      port="$2"
      shift ;;
    --port=*) port="${1#--port=}" ;;
    -h|--help) sed -n '2,6p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "web.sh: unknown argument '$1' (see --help)" >&2; exit 2 ;;
  esac
  shift
done
case "$port" in
  ''|*[!0-9]*) echo "web.sh: --port '$port': a port number from 1 to 65535 is accepted" >&2; exit 2 ;;
esac
if [ "$port" -lt 1 ] || [ "$port" -gt 65535 ]; then
  echo "web.sh: --port '$port': a port number from 1 to 65535 is accepted" >&2
  exit 2
fi

scripts/setup.sh web
# emscripten's tools run under Node; Debian's keep their modules here.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
cmake --preset web
cmake --build --preset web -j "$(nproc)"
node web/build.mjs build/web
echo "web.sh: the page is in build/web"
if [ "$serve" = yes ]; then
  exec node web/serve.mjs build/web "$port"
fi
