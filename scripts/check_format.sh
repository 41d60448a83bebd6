#!/usr/bin/env bash
# Fails when a C++ file under src, tests, tools or bench differs from what
# clang-format makes of it with the project's .clang-format (run clang-format -i).
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t files < <(find src tests tools bench -name '*.cpp' -o -name '*.h' | sort)
if ! clang-format --dry-run -Werror "${files[@]}"; then
  echo "formatting: run clang-format -i on the files named above" >&2
  exit 1
fi
