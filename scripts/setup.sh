#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need (only the missing ones),
# then configures and builds everything into build/ (the game in build/game/).
# With --play first it builds only what play needs (the game, the picture program,
# the tools, the data, the icons and pages an install takes), not the tests.
# Other arguments are passed to cmake's configure step (for example -DZELB_WERROR=ON).
set -euo pipefail
cd "$(dirname "$0")/.."
target=()
if [ "${1:-}" = "--play" ]; then
  target=(--target play)
  shift
fi

packages=(build-essential cmake pkg-config libsdl2-dev libpng-dev libinih-dev libgtest-dev libbenchmark-dev
          unifont xvfb xauth sox libx11-dev libxtst-dev openbox clang-format
          dpkg-dev fakeroot file lintian desktop-file-utils appstream man-db devscripts librsvg2-bin
          emscripten chromium python3)
scripts/install_packages.sh "${packages[@]}"

if [ ! -f build/CMakeCache.txt ]; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
elif [ $# -gt 0 ]; then
  cmake -S . -B build "$@" >/dev/null
fi
cmake --build build -j "$(nproc)" "${target[@]}"
