#!/usr/bin/env bash
# Sets up and builds what play needs (not the tests), then starts the game in its
# window. Arguments go to zelb.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh --play
exec build/game/zelb "$@"
