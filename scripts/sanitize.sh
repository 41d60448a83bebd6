#!/usr/bin/env bash
# Builds the game and its tests with the address and undefined-behaviour sanitizers
# into build-sanitize/ and runs the whole test suite there; any report fails it.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ ! -f build-sanitize/CMakeCache.txt ]; then
  cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZELB_SANITIZE=address,undefined -DZELB_WERROR=ON
fi
cmake --build build-sanitize -j "$(nproc)"
cd build-sanitize
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure -j "$(nproc)"
