#!/usr/bin/env bash
# Fails when a file includes upward through the layers
# (shell, viewer -> screens -> play -> display, sound -> machine -> platform),
# sideways between display and sound, when a file above the platform (other than the
# programs' main files) includes a POSIX or process header, or when a platform file
# other than the host's own includes host.h, the host's umbrella for the layers above.
set -euo pipefail
cd "$(dirname "$0")/.."

rank() {
  case "$1" in
    platform) echo 0 ;; machine) echo 1 ;; display | sound) echo 2 ;; play) echo 3 ;;
    screens) echo 4 ;; shell | viewer) echo 5 ;; *) echo -1 ;;
  esac
}

status=0
while IFS= read -r file; do
  layer=$(echo "$file" | cut -d/ -f2)
  own=$(rank "$layer")
  while IFS= read -r inc; do
    target=${inc%%/*}
    [ "$target" = "$inc" ] && continue # same folder
    other=$(rank "$target")
    [ "$other" -lt 0 ] && continue
    if [ "$other" -gt "$own" ] || { [ "$other" -eq "$own" ] && [ "$target" != "$layer" ]; }; then
      echo "$file: includes $inc from a layer above or beside $layer" >&2
      status=1
    fi
  done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
done < <(find src -name '*.cpp' -o -name '*.h' | sort)

# POSIX and process headers belong to the platform: above it, only the programs' main
# files (zelb's and zelbpic's) may name them.
while IFS= read -r hit; do
  echo "$hit: a POSIX or process header outside src/platform/; give the platform the operation" >&2
  status=1
done < <(grep -rnE '^#include <(unistd\.h|fcntl\.h|spawn\.h|dlfcn\.h|sys/[^>]*)>' src \
  --include='*.cpp' --include='*.h' |
  grep -vE '^src/platform/|^src/shell/main\.cpp:|^src/viewer/zelbpic\.cpp:' || true)

# host.h gathers the host for the layers above; the platform itself names the parts.
while IFS= read -r file; do
  echo "$file: includes host.h; include the part of the host it uses" >&2
  status=1
done < <(grep -rlE '#include "(platform/)?host\.h"' src/platform | grep -v '^src/platform/host\.h$' || true)
exit $status
