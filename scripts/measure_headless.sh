#!/usr/bin/env bash
# Times the headless game from outside with farm-bench: a whole game with music, the
# title left waiting, and the start with one frame; optionally against another build.
#
#   scripts/measure_headless.sh [--game=DIR] [--vs=DIR] [--runs=N]
#
# The whole game is the game's own data with 60 empty chapters: the opening, the
# title, the chapter select, 60 chapters cleared with their bonuses and music, and the
# name entry (24,994 frames, 443 seconds of the machine's time). The title waits for
# the same number of frames. Each build runs from a folder of its own (hard links to
# its programs and data) so that the empty chapters stand in for its zelb.dat.
set -euo pipefail
cd "$(dirname "$0")/.."

game=build/game
vs=""
runs=15
for a in "$@"; do
  case "$a" in
    --game=*) game="${a#--game=}" ;;
    --vs=*) vs="${a#--vs=}" ;;
    --runs=*) runs="${a#--runs=}" ;;
    *) echo "usage: $0 [--game=DIR] [--vs=DIR] [--runs=N]" >&2; exit 2 ;;
  esac
done
command -v farm-bench >/dev/null || { echo "farm-bench is missing" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A copy of a game folder with 60 empty chapters in place of its own.
prepare() {
  local from=$1 to=$2
  [ -x "$from/zelb" ] || { echo "no program at $from/zelb (build first)" >&2; exit 2; }
  mkdir -p "$to"
  cp -al "$(realpath "$from")"/. "$to"/ 2>/dev/null || cp -a "$(realpath "$from")"/. "$to"/
  rm -f "$to/zelb.dat" "$to/zelb.scr"
  for n in $(seq 60); do echo "$n,0,0,0,0,0,0,0,0,0"; done >"$to/zelb.dat"
}
prepare "$game" "$work/new"
[ -n "$vs" ] && prepare "$vs" "$work/old"

printf 'wait 900\ntap SPACE 15\nwait 300\ntap SPACE 15\nwait 23760\n' >"$work/game.txt"
printf 'wait 24994\n' >"$work/title.txt"
common="--headless --start-time=2026-12-20T19:00:00"

measure() {
  local what=$1
  shift
  echo "== $what"
  if [ -n "$vs" ]; then
    farm-bench -n "$runs" --timeout 600 --vs "$work/old/zelb $*" -- "$work/new/zelb" "$@"
  else
    farm-bench -n "$runs" --timeout 600 -- "$work/new/zelb" "$@"
  fi
}
# shellcheck disable=SC2086
measure "whole game with music (443 s of play)" $common --input="$work/game.txt"
# shellcheck disable=SC2086
measure "title left waiting (443 s)" $common --input="$work/title.txt"
# shellcheck disable=SC2086
measure "start with one frame" $common --max-frames=1
