#!/usr/bin/env bash
# Builds the game for a web browser into build-web/site/ (the page, the program and
# its data files), installing Debian's emscripten first when it is missing. The data
# files come from the native build (build/, or --native=DIR), made first when it is not
# there. --serve: then serve the page on a local port (default 8642) and print its address.
set -euo pipefail
cd "$(dirname "$0")/.."

serve=0
port=8642
native=$PWD/build
for a in "$@"; do
  case "$a" in
    --serve) serve=1 ;;
    --port=*) port=${a#--port=} ;;
    --native=*) native=${a#--native=} ;;
    *) echo "usage: scripts/build_web.sh [--serve] [--port=N] [--native=DIR]" >&2; exit 2 ;;
  esac
done

scripts/install_packages.sh emscripten python3
if ! command -v emcc >/dev/null 2>&1; then
  echo "build_web: emscripten cannot be installed (apt-get install emscripten)" >&2
  exit 1
fi
# emscripten's optimizer finds its JavaScript modules in Debian's folder even when the
# node on the PATH is not Debian's.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

if [ ! -f "$native/game/zelb.dat" ] || [ ! -f "$native/picture/title_picture_data.cpp" ]; then
  [ "$native" = "$PWD/build" ] || { echo "build_web: $native holds no built game" >&2; exit 1; }
  scripts/setup.sh
fi
if [ ! -f build-web/CMakeCache.txt ] ||
   ! grep -qx "ZELB_NATIVE_BUILD:PATH=$native" build-web/CMakeCache.txt; then
  emcmake cmake -S web -B build-web -DCMAKE_BUILD_TYPE=Release -DZELB_NATIVE_BUILD="$native" \
    -DZELB_WERROR=ON >/dev/null
fi
cmake --build build-web -j 8
echo "build_web: the page is in build-web/site/"

if [ $serve -eq 1 ]; then
  echo "serving at http://localhost:$port/ (Ctrl+C to stop)"
  exec python3 -m http.server --bind 127.0.0.1 --directory build-web/site "$port"
fi
