#!/usr/bin/env bash
# Configures and builds the builds under build/: native, win64, win32 (the three by default),
# and sanitize: the native build with AddressSanitizer and UndefinedBehaviorSanitizer.
# Usage: tools/build.sh [native|sanitize|win64|win32]...
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_root=${RZ_BUILD_ROOT:-$root/build}
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(native win64 win32)
jobs=$(nproc)
mkdir -p "$build_root"
for t in "${targets[@]}"; do
  dir="$build_root/$t"
  args=(-S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=Release)
  case $t in
    native) ;;
    sanitize)
      flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -g"
      args+=(-DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined") ;;
    *) args+=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-$t.cmake") ;;
  esac
  if [ ! -f "$dir/CMakeCache.txt" ]; then
    echo "== configuring $t"
    cmake "${args[@]}" >"$build_root/configure-$t.log" 2>&1 || { cat "$build_root/configure-$t.log"; exit 1; }
  fi
  echo "== building $t"
  cmake --build "$dir" -j "$jobs" >"$build_root/build-$t.log" 2>&1 || { tail -60 "$build_root/build-$t.log"; exit 1; }
done
