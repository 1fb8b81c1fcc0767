#!/usr/bin/env bash
# The main job: installs what is missing, builds the setup and runs it under Wine in a
# prefix of its own under build/win64/wine/, on the user's display.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/install-deps.sh"
"$root/tools/build.sh" win64 win32

build="$root/build/win64"
run_dir="$build/wine/main-run"
rm -rf "$run_dir"
"$root/tools/wine/wine-run.sh" --template "$build/wine/template" --work "$build/wine" \
  --name main-run --x11 --keep --timeout 3600 -- "$build/app/REzezuSetup.exe" || true
echo "Wine prefix of this run: $(ls -d "$build"/wine/main-run.* | tail -1)/prefix"
echo "Shipped 32-bit setup:    $root/build/win32/app/REzezuSetup.exe"
