#!/usr/bin/env bash
# Builds the fuzz harnesses with clang and libFuzzer (address and undefined-behaviour
# sanitizers) into build-fuzz/ and runs them side by side on the cores there are.
#   scripts/fuzz.sh [NAME...] [--seconds N]    (default: every harness, 180 s each)
# Each starts from its seeds (tests/fuzz/corpus/NAME and our data files); what it
# learns stays in build-fuzz/corpus/NAME. An input that crashes, hangs or runs out of
# memory is saved as tests/fuzz/corpus/NAME/finding-*: ctest then runs it on every
# build, so it fails until the fault is mended and stays as its regression test.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=180
names=()
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds="$2"; shift 2 ;;
    --seconds=*) seconds="${1#--seconds=}"; shift ;;
    -h | --help) sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "fuzz.sh: unknown option $1" >&2; exit 2 ;;
    *) names+=("$1"); shift ;;
  esac
done
case "$seconds" in '' | *[!0-9]*) echo "fuzz.sh: --seconds takes a number" >&2; exit 2 ;; esac

# The normal build's packages, and clang with its libFuzzer.
scripts/setup.sh >/dev/null
scripts/install_packages.sh clang libclang-rt-14-dev
if [ ! -f build-fuzz/CMakeCache.txt ]; then
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZELB_FUZZ=ON -DZELB_SANITIZE=address,undefined >/dev/null
fi
cmake --build build-fuzz -j "$(nproc)" --target fuzz_harnesses

if [ ${#names[@]} -eq 0 ]; then
  for f in tests/fuzz/*_fuzz.cpp; do
    n=$(basename "$f" _fuzz.cpp)
    names+=("$n")
  done
fi
for n in "${names[@]}"; do
  [ -x "build-fuzz/tests/fuzz/fuzz_$n" ] || { echo "fuzz.sh: no harness named $n" >&2; exit 2; }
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
  # Only the first folder gets what is learned; the seeds are read from the second.
  if "build-fuzz/tests/fuzz/fuzz_$n" "$work" "$seeds" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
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
printf '%s\n' "${names[@]}" | xargs -P "$(nproc)" -I{} bash -c 'run_one "$@"' _ {} "$seconds" "$logs" ||
  status=1
[ $status -eq 0 ] && echo "fuzz.sh: no findings in ${#names[@]} harnesses" ||
  echo "fuzz.sh: findings saved under tests/fuzz/corpus/; mend each fault and commit the finding" >&2
exit $status
