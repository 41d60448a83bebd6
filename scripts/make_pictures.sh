#!/usr/bin/env bash
# Makes the README's pictures from headless runs of the real game: the opening's
# final emblem, the title page, the chapter select, a chapter in play and the
# ranking. Run after a build; writes docs/pictures/*.png.
set -euo pipefail
cd "$(dirname "$0")/.."
game=build/game
out=docs/pictures
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$game"/* "$work"/
rm -f "$work/zelb.scr"
mkdir -p "$out"

# shot NAME FRAMES [ARGS...]: the picture at the given frame of a run of the script
# in $work/script.txt (which ends with a long wait, as the end of a script ends a run).
shot() {
  local name=$1 frames=$2
  shift 2
  printf 'wait 100000\n' >>"$work/script.txt"
  "$work/zelb" --headless --start-time=2026-12-20T19:00:00 --input="$work/script.txt" \
    --max-frames="$frames" --screenshot="$out/$name.png" "$@" >/dev/null 2>&1
  echo "$out/$name.png"
}

printf 'wait 1\n' >"$work/script.txt"
shot opening 280
shot title 1000
shot title_ranking 700
printf 'at 900\ntap SPACE 15\nwait 120\ntap UP 6\nwait 20\ntap UP 6\n' >"$work/script.txt"
shot chapter_select 1200
printf 'at 160\npress LEFT\nwait 40\nrelease LEFT\npress UP\nwait 30\nrelease UP\n' >"$work/script.txt"
shot chapter 420 --chapter=16
# A game lost into the border, then the name entry with a few letters typed.
printf 'wait 900\ntap SPACE 15\nwait 300\ntap SPACE 15\nwait 400\npress RIGHT\nwait 2000\nrelease RIGHT\ntap N 15\nwait 600\ntype zelb\n' >"$work/script.txt"
shot ranking 4300
