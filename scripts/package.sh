#!/usr/bin/env bash
# Builds the Debian package build/zelborat_<version>_<arch>.deb: what play needs is
# built (not the tests), CPack's DEB generator lays it out, lintian checks it.
# Usage: scripts/package.sh [BUILD_FOLDER [OUTPUT_FOLDER]]. Without arguments it sets
# up the machine as ./run.sh does and packages build/ into build/; with a configured
# build folder it only builds what is missing there.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -eq 0 ]; then
  scripts/setup.sh --play
  build=build
else
  build=$1
  cmake --build "$build" --target play -j "$(nproc)"
fi
out=${2:-$build}
mkdir -p "$out"
out=$(cd "$out" && pwd)
# The package's times are the last commit's, so that one commit always gives the same
# package (CPack stamps its archives with SOURCE_DATE_EPOCH).
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null || true)
  if [ -z "$SOURCE_DATE_EPOCH" ]; then
    echo "package.sh: not in a git checkout: set SOURCE_DATE_EPOCH to the release's time" >&2
    exit 1
  fi
fi
export SOURCE_DATE_EPOCH
# CPack's staging folder goes beside the package; the package itself is named
# zelborat_<version>_<arch>.deb.
(cd "$build" && cpack -G DEB -B "$out" >"$out/cpack.log" 2>&1) || {
  cat "$out/cpack.log" >&2
  exit 1
}
deb=$(ls -t "$out"/zelborat_*.deb | head -n 1)
# Any word from lintian, down to its pedantic and experimental tags, fails the package
# (ZELB_LINTIAN_FAIL_ON=error hears only its errors, for a build that is not to ship,
# such as the sanitizers').
if ! lintian --pedantic --info --display-experimental \
  --fail-on "${ZELB_LINTIAN_FAIL_ON:-error,warning,info,pedantic}" "$deb"; then
  echo "package.sh: lintian finds errors in $deb" >&2
  exit 1
fi
echo "$deb"
