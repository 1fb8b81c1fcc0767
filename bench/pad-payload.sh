#!/usr/bin/env bash
# Copies the payload files into a folder and appends random bytes (which no installer can
# compress) to each, so that the twelve together come to about SIZE_MB mebibytes.
# Usage: pad-payload.sh SIZE_MB OUT_DIR FILE...
set -euo pipefail
size_mb=$1 out=$2
shift 2
mkdir -p "$out"
total=0
for f in "$@"; do total=$((total + $(stat -c %s "$f"))); done
extra=$(( (size_mb * 1048576 - total) / $# ))
[ "$extra" -gt 0 ] || extra=0
for f in "$@"; do
  cp "$f" "$out/"
  head -c "$extra" /dev/urandom >>"$out/$(basename "$f")"
done
