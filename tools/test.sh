#!/usr/bin/env bash
# Installs what is missing, builds the three builds and runs every test:
# native unit tests, the win64 tests under 64-bit Wine, and the win32 tests (the shipped
# program's build) under 32-bit Wine through qemu-i386.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_root=${RZ_BUILD_ROOT:-$root/build}
"$root/tools/install-deps.sh"
mkdir -p "$build_root"
"$root/tools/build.sh" native win64 win32

status=0
for t in native win64 win32; do
  echo "== testing $t"
  (cd "$build_root/$t" && ctest --output-on-failure -j "$(nproc)") || status=1
done
exit $status
