#!/usr/bin/env bash
# Fails when a file includes upward through the layers
# (shell, viewer -> screens -> play -> display, sound -> machine -> host -> hardware),
# sideways between display and sound, when a file outside a backend other than the
# programs' main files includes a backend, when a file above the host (other than the
# programs' main files) includes a POSIX or process header, or when a host file other
# than host.h includes host.h, the host's umbrella for the layers above.
set -euo pipefail
cd "$(dirname "$0")/.."

rank() {
  case "$1" in
    hardware) echo 0 ;; host) echo 1 ;; machine) echo 2 ;; display | sound) echo 3 ;;
    play) echo 4 ;; screens) echo 5 ;; shell | viewer) echo 6 ;; *) echo -1 ;;
  esac
}

# The programs' main files (and zelbpic's window, the other half of its main, built
# as a module of its own): the only files that name a backend.
main_files='^src/shell/main\.cpp$|^src/viewer/(zelbpic|viewer_window)\.cpp$|^web/web_main\.cpp$'

status=0
while IFS= read -r file; do
  dir=$(dirname "$file")
  layer=$(echo "$file" | cut -d/ -f2)
  own=$(rank "$layer")
  while IFS= read -r inc; do
    target=${inc%%/*}
    [ "$target" = "$inc" ] && continue # same folder
    if [ "$target" = backends ]; then
      if [ "$layer" != backends ] && ! echo "$file" | grep -qE "$main_files"; then
        echo "$file: includes $inc; only the programs' main files name a backend" >&2
        status=1
      elif [ "$layer" = backends ] && [ "${inc%/*}" != "${dir#src/}" ]; then
        echo "$file: includes $inc from another backend" >&2
        status=1
      fi
      continue
    fi
    [ "$layer" = backends ] && [ "$target" != hardware ] && [ "$target" != host ] && {
      echo "$file: includes $inc; a backend sees only the host and the hardware" >&2
      status=1
      continue
    }
    other=$(rank "$target")
    [ "$other" -lt 0 ] && continue
    [ "$own" -lt 0 ] && continue
    if [ "$other" -gt "$own" ] || { [ "$other" -eq "$own" ] && [ "$target" != "$layer" ]; }; then
      echo "$file: includes $inc from a layer above or beside $layer" >&2
      status=1
    fi
  done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
done < <({ find src -name '*.cpp' -o -name '*.h'; echo web/web_main.cpp; } | sort)

# POSIX and process headers belong to the host and its backends: above them, only the
# programs' main files may name them.
while IFS= read -r hit; do
  echo "$hit: a POSIX or process header outside src/host/; give the host the operation" >&2
  status=1
done < <(grep -rnE '^#include <(unistd\.h|fcntl\.h|spawn\.h|dlfcn\.h|sys/[^>]*)>' src \
  --include='*.cpp' --include='*.h' |
  grep -vE '^src/host/|^src/backends/|^src/shell/main\.cpp:|^src/viewer/zelbpic\.cpp:' || true)

# host.h gathers the host for the layers above; the host itself names the parts.
while IFS= read -r file; do
  echo "$file: includes host.h; include the part of the host it uses" >&2
  status=1
done < <(grep -rlE '#include "(host/)?host\.h"' src/host src/hardware src/backends |
  grep -v '^src/host/host\.h$' || true)
exit $status
