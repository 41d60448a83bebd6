#!/usr/bin/env bash
# Builds the game and its tests with the address and undefined-behaviour sanitizers
# into build-sanitize/ and runs the whole test suite there; any report fails it
# (leak reports only outside the window tests, see below).
set -euo pipefail
cd "$(dirname "$0")/.."

if [ ! -f build-sanitize/CMakeCache.txt ]; then
  cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZELB_SANITIZE=address,undefined -DZELB_WERROR=ON
fi
cmake --build build-sanitize -j "$(nproc)"
cd build-sanitize
export UBSAN_OPTIONS=print_stacktrace=1
# The window tests run the real SDL and X libraries, which leave a little memory of
# their own at exit (libdbus and unloaded drivers); they run with leak checks off.
window_tests='^[A-Za-z]*Window\.' # suites named for a window, such as ZelbpicWindow
ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j "$(nproc)" -E "$window_tests"
ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure -R "$window_tests"
