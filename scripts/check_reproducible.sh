#!/usr/bin/env bash
# Builds the package of the last commit twice, from two fresh clones in folders of
# different names and depths, and fails unless the two packages are byte-identical.
# Usage: scripts/check_reproducible.sh [WORK_FOLDER]  (default: a new folder in /tmp)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install_packages.sh build-essential cmake pkg-config libsdl2-dev libpng-dev libinih-dev \
  libgtest-dev unifont libx11-dev dpkg-dev file lintian git
work=${1:-$(mktemp -d /tmp/zelborat-reproducible.XXXXXX)}
mkdir -p "$work"
work=$(cd "$work" && pwd)
source=$(pwd)
jobs=$(($(nproc) > 12 ? 6 : ($(nproc) + 1) / 2))
build_one() {
  local folder=$1
  rm -rf "$folder"
  git clone -q --no-hardlinks "$source" "$folder"
  git -C "$folder" checkout -q "$(git rev-parse HEAD)"
  cmake -S "$folder" -B "$folder/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$folder.log" 2>&1
  cmake --build "$folder/build" --target play -j "$jobs" >>"$folder.log" 2>&1
  "$folder/scripts/package.sh" "$folder/build" "$folder/out" >>"$folder.log" 2>&1
}
build_one "$work/one" &
first=$!
build_one "$work/second/build-of-the-same-commit" &
second=$!
wait $first || { cat "$work/one.log" >&2; exit 1; }
wait $second || { cat "$work/second/build-of-the-same-commit.log" >&2; exit 1; }
a=$(ls "$work"/one/out/zelborat_*.deb)
b=$(ls "$work"/second/build-of-the-same-commit/out/zelborat_*.deb)
if cmp -s "$a" "$b"; then
  echo "reproducible: $(sha256sum "$a" | cut -d' ' -f1) $(basename "$a")"
  exit 0
fi
echo "check_reproducible.sh: the two packages differ:" >&2
sha256sum "$a" "$b" >&2
command -v diffoscope >/dev/null && diffoscope "$a" "$b" | head -n 80 >&2
exit 1
