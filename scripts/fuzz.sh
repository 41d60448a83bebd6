#!/usr/bin/env bash
# Builds the fuzz harnesses with clang and libFuzzer (address and undefined-behaviour
# sanitizers) into build-fuzz/ and runs them side by side on the cores there are.
#   scripts/fuzz.sh [NAME...] [--seconds N] [--jobs N]
#   (default: every harness, 180 s each, as many at once as there are cores)
# Each starts from its seeds (tests/fuzz/corpus/NAME and our data files); what it
# learns stays in build-fuzz/corpus/NAME. An input that crashes, hangs or runs out of
# memory is saved as tests/fuzz/corpus/NAME/finding-*: ctest then runs it on every
# build, so it fails until the fault is mended and stays as its regression test.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=180
jobs=$(nproc)
names=()
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds="$2"; shift 2 ;;
    --seconds=*) seconds="${1#--seconds=}"; shift ;;
    --jobs) jobs="$2"; shift 2 ;;
    --jobs=*) jobs="${1#--jobs=}"; shift ;;
    -h | --help) sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "fuzz.sh: unknown option $1" >&2; exit 2 ;;
    *) names+=("$1"); shift ;;
  esac
done
case "$seconds" in '' | *[!0-9]*) echo "fuzz.sh: --seconds takes a number" >&2; exit 2 ;; esac
case "$jobs" in '' | 0 | *[!0-9]*) echo "fuzz.sh: --jobs takes a number from 1" >&2; exit 2 ;; esac

# The normal build's packages, and clang with its libFuzzer.
scripts/setup.sh >/dev/null
scripts/install_packages.sh clang libclang-rt-14-dev
if [ ! -f build-fuzz/CMakeCache.txt ]; then
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZELB_FUZZ=ON -DZELB_SANITIZE=address,undefined >/dev/null
fi
cmake --build build-fuzz -j "$jobs" --target fuzz_harnesses

if [ ${#names[@]} -eq 0 ]; then
  for f in tests/fuzz/*_fuzz.cpp; do
    n=$(basename "$f" _fuzz.cpp)
    names+=("$n")
  done
fi
for n in "${names[@]}"; do
  [ -x "build-fuzz/tests/fuzz/fuzz_$n" ] || { echo "fuzz.sh: no harness named $n" >&2; exit 2; }
  # A harness without its seeds starts from nothing and says nothing of it: refused.
  while IFS= read -r s; do
    [ -z "$s" ] || [ -e "$s" ] || { echo "fuzz.sh: $n: the seed $s is missing" >&2; exit 2; }
  done <"build-fuzz/fuzz/$n.seeds"
done

logs=build-fuzz/fuzz-logs
mkdir -p "$logs"
run_one() {
  local n=$1 seconds=$2 logs=$3
  local work="build-fuzz/corpus/$n" seeds="build-fuzz/seeds/$n"
  mkdir -p "$work"
  # libFuzzer reads folders only: the corpus folder and the data files, copied into one.
  rm -rf "$seeds"
  mkdir -p "$seeds"
  while IFS= read -r s; do
    if [ -d "$s" ]; then cp "$s"/* "$seeds"/ 2>/dev/null || true; elif [ -f "$s" ]; then cp "$s" "$seeds"/; fi
  done <"build-fuzz/fuzz/$n.seeds"
  # Inputs up to 64 KiB, or as long as the longest seed (a whole zelb.cg is 280 KiB):
  # a limit below a valid file would keep the harness from ever seeing one.
  local max_len=65536 longest
  longest=$(find "$seeds" "$work" -type f -printf '%s\n' | sort -n | tail -1)
  [ -n "$longest" ] && [ "$longest" -gt "$max_len" ] && max_len=$longest
  # Only the first folder gets what is learned; the seeds are read from the second.
  if "build-fuzz/tests/fuzz/fuzz_$n" "$work" "$seeds" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="$max_len" \
    -close_fd_mask=3 -print_final_stats=1 \
    -artifact_prefix="tests/fuzz/corpus/$n/finding-" >"$logs/$n.log" 2>&1; then
    echo "$n: no finding ($(grep -o 'stat::number_of_executed_units: *[0-9]*' "$logs/$n.log" | grep -o '[0-9]*$') runs)"
  else
    echo "$n: FINDING, see $logs/$n.log and tests/fuzz/corpus/$n/finding-*"
    return 1
  fi
}
export -f run_one
status=0
printf '%s\n' "${names[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one "$@"' _ {} "$seconds" "$logs" ||
  status=1
[ $status -eq 0 ] && echo "fuzz.sh: no findings in ${#names[@]} harnesses" ||
  echo "fuzz.sh: findings saved under tests/fuzz/corpus/; mend each fault and commit the finding" >&2
exit $status
