#!/usr/bin/env bash
# Sets up and builds with warnings as errors, then checks the formatting and the
# layers of the includes and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh -DZELB_WERROR=ON
scripts/check_format.sh
scripts/check_layers.sh
cd build
ctest --output-on-failure -j "$(nproc)"
