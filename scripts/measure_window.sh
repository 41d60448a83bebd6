#!/usr/bin/env bash
# Measures the game in its window on a private Xvfb: CPU, resident size, frame rate and
# the time lost against the 56.42 Hz clock and the threads' wake-ups a second, at
# the title and in a played chapter.
#
#   scripts/measure_window.sh [--zelb=PATH] [--seconds=N] [--runs=N] [--bare]
#
# With --bare each run also measures scripts/bare_window.cpp (built here with the
# system's compiler and SDL), the least a window of the game's kind costs: one band of
# its picture scaled into the window's surface a frame. It runs between the game's two
# measures, on the same X server, so that the two are compared under the same load.
#
# Each run starts zelb on its own X server (SDL's dummy audio), lets it settle, reads
# the process's CPU time and resident size from /proc over N seconds (default 20),
# and ends it by --max-frames. The same run ended after one second gives the wall
# time of its start-up and shutdown; the frames beyond that second over the wall time
# beyond it are the frame rate, and what that wall time took beyond those frames at
# 56.42 Hz is the time lost, given per minute of play.
set -euo pipefail
cd "$(dirname "$0")/.."

zelb=build/game/zelb
seconds=20
runs=1
bare=0
for a in "$@"; do
  case "$a" in
    --zelb=*) zelb="${a#--zelb=}" ;;
    --seconds=*) seconds="${a#--seconds=}" ;;
    --runs=*) runs="${a#--runs=}" ;;
    --bare) bare=1 ;;
    *) echo "usage: $0 [--zelb=PATH] [--seconds=N] [--runs=N] [--bare]" >&2; exit 2 ;;
  esac
done
[ -x "$zelb" ] || { echo "no program at $zelb (build first)" >&2; exit 2; }
zelb=$(realpath "$zelb")
command -v Xvfb >/dev/null || { echo "Xvfb is missing (scripts/setup.sh installs it)" >&2; exit 2; }

work=$(mktemp -d)
xvfb_pid=""
finish() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap finish EXIT

# Xvfb picks a free display and writes its number to fd 3.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -1 "$work/display")"
export SDL_AUDIODRIVER=dummy
if command -v xdpyinfo >/dev/null; then
  for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
else
  sleep 0.5
fi

hz=56.42
tck=$(getconf CLK_TCK)
now() { date +%s.%N; }
# CPU time in ticks of CLK_TCK from /proc/PID/stat, and in nanoseconds from the
# scheduler's own count of every thread (finer: a 20 s run at 1 % is 20 ticks).
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
cpu_ns() { cat "/proc/$1"/task/*/schedstat 2>/dev/null | awk '{n += $1} END {printf "%d", n}'; }
# The times its threads have gone to sleep and been woken, all threads together.
wakeups() { cat "/proc/$1"/task/*/status 2>/dev/null | awk '/^voluntary_ctxt_switches/ {n += $2} END {print n + 0}'; }
rss_kb() { awk '/^VmRSS/ {print $2}' "/proc/$1/status"; }

# The wall time of a run of these arguments ended after its first second (57 frames):
# its start-up and shutdown, best of three.
short_frames=57
short_wall() {
  local best=0 t0 t1
  for _ in 1 2 3; do
    t0=$(now)
    (cd "$work" && exec "$zelb" --max-frames=$short_frames "$@" >/dev/null 2>&1) || true
    t1=$(now)
    best=$(echo "$t0 $t1 $best" | awk '{d = $2 - $1; print ($3 == 0 || d < $3) ? d : $3}')
  done
  echo "$best"
}

# One measured run: name, settle seconds, then zelb's own arguments.
measure() {
  local name=$1 settle=$2
  shift 2
  local frames
  frames=$(awk -v s="$settle" -v m="$seconds" -v hz="$hz" 'BEGIN {printf "%d", (s + m + 1) * hz}')
  local t0 t1 t2 t3 c1 c2 rss pid startup
  startup=$(short_wall "$@")
  t0=$(now)
  (cd "$work" && exec "$zelb" --max-frames="$frames" "$@" >"$work/$name.log" 2>&1) &
  pid=$!
  sleep "$settle"
  c1=$(cpu_ticks "$pid"); n1=$(cpu_ns "$pid"); w1=$(wakeups "$pid"); t1=$(now)
  sleep "$seconds"
  c2=$(cpu_ticks "$pid"); n2=$(cpu_ns "$pid"); w2=$(wakeups "$pid"); t2=$(now); rss=$(rss_kb "$pid")
  wait "$pid" || true
  t3=$(now)
  # The time the game itself let go when it fell too far behind to catch up.
  let_go=$(sed -n 's/.*let \([0-9]*\) ms go.*/\1/p' "$work/$name.log" | tail -1)
  echo "$name $frames $t0 $t1 $t2 $t3 $c1 $c2 $rss $startup $tck $hz ${let_go:-0} $w1 $w2 $n1 $n2" | awk '{
    cpu = ($8 - $7) / $11 / ($5 - $4) * 100
    if ($17 > $16) cpu = ($17 - $16) / 1e9 / ($5 - $4) * 100
    woken = ($15 - $14) / ($5 - $4)
    frames = $2 - '"$short_frames"'
    wall = $6 - $3 - $10
    rate = frames / wall
    lost = wall - frames / $12
    if (lost < 0) lost = 0
    printf "%-8s cpu %5.2f %%   resident %6.1f MB   %7.3f Hz   lost %6.0f ms per minute" \
           "   wake-ups %4.0f/s   (let go by the game: %d ms)\n",
           $1, cpu, $9 / 1024, rate, lost * 1000 * 60 / (frames / $12), woken, $13
  }'
}

cat >"$work/chapter.txt" <<'EOF'
wait 120
joy left a
wait 40
joy up
wait 60
joy right a
wait 80
joy down b
wait 50
joy none
wait 300
joy left
wait 100
joy none
wait 100000
EOF

if [ "$bare" = 1 ]; then
  bare_program="$work/bare_window"
  # shellcheck disable=SC2046
  c++ -O2 scripts/bare_window.cpp $(pkg-config --cflags --libs sdl2) -o "$bare_program"
fi

for _ in $(seq "$runs"); do
  # The opening takes about 6 s; the title's prompt then shimmers until a key.
  measure title 12
  if [ "$bare" = 1 ]; then zelb="$bare_program" measure bare 2; fi
  measure chapter 4 --chapter=1 --input="$work/chapter.txt"
done
