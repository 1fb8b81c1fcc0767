#!/usr/bin/env bash
# Builds the fuzz targets (tests/fuzz/) with clang, libFuzzer and the address and
# undefined-behaviour sanitizers, and runs each for the given number of seconds (60 by default)
# on its corpus: the seeds of tests/fuzz/corpus/<target>/ and what earlier runs found. Prints
# per target the executions, the coverage and any crash, whose input is kept under
# build/fuzz/crashes/<target>/. Ends non-zero when a target crashed (or did not build).
#
# Usage: tools/fuzz.sh [seconds]
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_root=${RZ_BUILD_ROOT:-$root/build}
seconds=${1:-60}
dir=$build_root/fuzz

"$root/tools/install-deps.sh" || exit 1
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -g"
if [ ! -f "$dir/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=Release -DRZ_FUZZ=ON \
        -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
        -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" >"$build_root/configure-fuzz.log" 2>&1 ||
    { cat "$build_root/configure-fuzz.log"; exit 1; }
fi
cmake --build "$dir" -j "$(nproc)" --target fuzz_targets >"$build_root/build-fuzz.log" 2>&1 ||
  { tail -40 "$build_root/build-fuzz.log"; exit 1; }

status=0
printf '%-16s %12s %8s  %s\n' target executions coverage result
for seeds in "$root"/tests/fuzz/corpus/*/; do
  target=$(basename "$seeds")
  corpus=$dir/corpus/$target crashes=$dir/crashes/$target
  mkdir -p "$corpus" "$crashes"
  log=$dir/$target.log
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "$dir/tests/fuzz/${target}_fuzz" -max_total_time="$seconds" -print_final_stats=1 -timeout=10 \
    -rss_limit_mb=2048 -artifact_prefix="$crashes/" "$corpus" "$seeds" >"$log" 2>&1
  rc=$?
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  coverage=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  if [ $rc = 0 ]; then
    result=ok
  else
    result="CRASH (exit $rc): $(ls -t "$crashes" | head -1) in $crashes"
    status=1
  fi
  printf '%-16s %12s %8s  %s\n' "$target" "${executions:-?}" "${coverage:-?}" "$result"
  [ $rc = 0 ] || grep -E 'ERROR|does not hold|runtime error' "$log" | head -5
done
exit $status
