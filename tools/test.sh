#!/usr/bin/env bash
# Installs what is missing, builds the three builds and runs every test:
# native unit tests, the win64 tests under wine64, and the checks of the win32 build.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/install-deps.sh"
mkdir -p "$root/build"
"$root/tools/build.sh" native win64 win32

status=0
for t in native win64 win32; do
  echo "== testing $t"
  (cd "$root/build/$t" && ctest --output-on-failure -j "$(nproc)") || status=1
done
exit $status
