#!/usr/bin/env bash
# Configures and builds the three builds (native, win64, win32) under build/.
# Usage: tools/build.sh [native|win64|win32]...   (all three by default)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(native win64 win32)
jobs=$(nproc)
mkdir -p "$root/build"
for t in "${targets[@]}"; do
  dir="$root/build/$t"
  args=(-S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=Release)
  [ "$t" = native ] || args+=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-$t.cmake")
  if [ ! -f "$dir/CMakeCache.txt" ]; then
    echo "== configuring $t"
    cmake "${args[@]}" >"$root/build/configure-$t.log" 2>&1 || { cat "$root/build/configure-$t.log"; exit 1; }
  fi
  echo "== building $t"
  cmake --build "$dir" -j "$jobs" >"$root/build/build-$t.log" 2>&1 || { tail -60 "$root/build/build-$t.log"; exit 1; }
done
