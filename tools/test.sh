#!/usr/bin/env bash
# Installs what is missing, builds the builds and runs every test: the native unit tests, the
# same under AddressSanitizer and UndefinedBehaviorSanitizer, every fuzz target briefly on its
# corpus, the win64 tests under 64-bit Wine, and the win32 tests (the shipped program's build)
# under 32-bit Wine through qemu-i386.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_root=${RZ_BUILD_ROOT:-$root/build}
"$root/tools/install-deps.sh"
mkdir -p "$build_root"
"$root/tools/build.sh" native sanitize win64 win32

status=0
for t in native sanitize; do
  echo "== testing $t"
  (cd "$build_root/$t" && ctest --output-on-failure -j "$(nproc)") || status=1
done
echo "== fuzzing every reader briefly"
"$root/tools/fuzz.sh" "${RZ_FUZZ_SECONDS:-5}" || status=1
for t in win64 win32; do
  echo "== testing $t"
  (cd "$build_root/$t" && ctest --output-on-failure -j "$(nproc)") || status=1
done
exit $status
