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
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# SDL and the X and D-Bus libraries it loads keep a little memory of their own to the
# end (a zelb refused for want of a display, too); that is theirs, not ours.
suppressions=$(mktemp)
trap 'rm -f "$suppressions"' EXIT
printf '%s\n' 'leak:libSDL2' 'leak:libX11' 'leak:libxcb' 'leak:libdbus' 'leak:libGLX' \
  'leak:libGL' 'leak:swrast_dri' 'leak:libLLVM' >"$suppressions"
export LSAN_OPTIONS="suppressions=$suppressions:print_suppressions=0"
# The tests that open SDL's video (the window suites, such as WindowTest and
# ZelbpicWindow, and zelb refused for want of a display) run drivers SDL unloads again,
# whose memory cannot be named in a suppression; they run with leak checks off.
sdl_tests='^[A-Za-z]*Window[A-Za-z]*\.|\.NoDisplayIsRefused'
ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j "$(nproc)" -E "$sdl_tests"
ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure -R "$sdl_tests"
