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
# A test without a time limit of its own ends after ten minutes, long before CI's: a hung host
# test fails, and the run goes on.
run_tests() {
  echo "== testing $1"
  local log="$build_root/ctest-$1.log"
  if ! (cd "$build_root/$1" && ctest --output-on-failure -j "$(nproc)" --timeout 600) 2>&1 | tee "$log"; then
    status=1
  fi
}
for t in native sanitize; do run_tests $t; done
echo "== fuzzing every reader briefly"
"$root/tools/fuzz.sh" "${RZ_FUZZ_SECONDS:-5}" || status=1
for t in win64 win32; do run_tests $t; done

echo "== the fifteen slowest tests"
for t in native sanitize win64 win32; do
  sed -n "s/^ *[0-9]*\/[0-9]* Test *#[0-9]*: \([^ ]*\) .* \([0-9.]*\) sec$/\2 $t \1/p" "$build_root/ctest-$t.log"
done | sort -rn | head -15
# In CI a test that did not run is a failure: what it guards was not shown.
if [ "${CI:-}" = true ] && grep -hE '\*\*\*(Skipped|Not Run)| Not Run ' "$build_root"/ctest-*.log; then
  echo "== tests were skipped or not run in CI"
  status=1
fi
exit $status
