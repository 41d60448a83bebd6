#!/usr/bin/env bash
# Sets up and builds, then starts the game in its window. Arguments go to zelb.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
exec build/game/zelb "$@"
