#!/usr/bin/env bash
# Benchmarks the setup against an NSIS 3 installer of the same installation (the twelve
# recorder files, the three program-group links, the recorder's settings), under wine64,
# and prints a table of five figures with their ratios and goals:
#   1. code overhead of the shipped i686 REzezuSetup.exe beside NSIS's x86-unicode stub
#   2. launch to installed, ours (driven through the wizard) and NSIS's (/S)
#   3. the installation engine alone against CopyFile of the same bytes, in one process
#   4. peak working set, ours and NSIS's
#   5. time to the first window, ours and a minimal window program
# Every run is in a fresh prefix copied from the build's template. The programs come from
# bench/ (built with RZ_BUILD_BENCH=ON); NSIS is installed with apt when missing.
# Usage: tools/bench.sh [REPETITIONS]   (5 by default)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_root=${RZ_BUILD_ROOT:-$root/build}
repetitions=${1:-5}

"$root/tools/install-deps.sh"
if ! command -v makensis >/dev/null; then
  echo "== installing nsis"
  apt-get update -qq >/dev/null
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq nsis >/dev/null
fi
"$root/tools/build.sh" win64 win32
echo "== building the benchmark programs"
for t in win64 win32; do
  cmake -B "$build_root/$t" -DRZ_BUILD_BENCH=ON >/dev/null
done
cmake --build "$build_root/win64" --target bench -j 2 >"$build_root/build-bench-win64.log" 2>&1 ||
  { tail -40 "$build_root/build-bench-win64.log"; exit 1; }
cmake --build "$build_root/win32" --target REzezuSetup -j 2 >"$build_root/build-bench-win32.log" 2>&1 ||
  { tail -40 "$build_root/build-bench-win32.log"; exit 1; }

win64=$build_root/win64
win32_setup=$build_root/win32/app/REzezuSetup.exe
work=$win64/bench-runs
rm -rf "$work"
mkdir -p "$work/runs"

# One program in a fresh prefix, under Xvfb; prints its name=value lines.
wine_run() {
  local name=$1; shift
  "$root/tools/wine/wine-run.sh" --template "$win64/wine/template" --work "$work/runs" --name "$name" \
    --x11 --timeout 300 -- "$@" | tr -d '\r' | grep -E '^[a-z_]+=' ||
    { echo "bench: $name failed" >&2; return 1; }
}
# Appends the value of one name=value line to a file of samples.
record() { sed -n "s/^$1=//p" >>"$work/$2"; }

# The smallest and the middle value of a file of samples.
minimum() { sort -g "$work/$1" | head -1; }
median() {
  sort -g "$work/$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

programs=$win64/bench
setup64=$win64/app/REzezuSetup.exe
payload=$win64/payload

echo "== NSIS installer of the same installation"
# A walk of our setup first (not counted): the settings it stores become the NSIS script's.
wine_run settings "$programs/launch_bench.exe" walk "$setup64" "$root/res" "$work/settings.nsh" >/dev/null
website=$(sed -n 's/^PRODUCT_WEBSITE:[A-Z]*=//p' "$win64/CMakeCache.txt")
makensis -V2 -DPAYLOAD="$payload" -DSETTINGS="$work/settings.nsh" -DWEBSITE="$website" \
  -DOUTFILE="$work/nsis_setup.exe" "$root/bench/installer.nsi" >"$work/makensis.log" ||
  { cat "$work/makensis.log"; exit 1; }
echo "   $(grep -c WriteReg "$work/settings.nsh") settings values, $(stat -c %s "$work/nsis_setup.exe") bytes"

echo "== measuring ($repetitions repetitions, each run in a fresh prefix)"
for i in $(seq "$repetitions"); do
  out=$(wine_run ours "$programs/launch_bench.exe" walk "$setup64" "$root/res")
  record launch_to_installed_ms ours_install <<<"$out"
  record peak_working_set ours_memory <<<"$out"
  for stage in window folders audio install; do record "stage_${stage}_ms" "stage_$stage" <<<"$out"; done
  out=$(wine_run nsis "$programs/launch_bench.exe" silent "$work/nsis_setup.exe" /S)
  record launch_to_installed_ms nsis_install <<<"$out"
  record peak_working_set nsis_memory <<<"$out"
  wine_run window "$programs/launch_bench.exe" firstwindow "$setup64" | record first_window_ms ours_window
  wine_run minimal "$programs/launch_bench.exe" firstwindow "$programs/minimal_window.exe" |
    record first_window_ms minimal_window
  echo "   round $i done"
done
out=$(wine_run engine "$programs/engine_bench.exe" "$payload" "$repetitions")
record engine_ms engine <<<"$out"
record copyfile_ms copyfile <<<"$out"
for part in files links com; do record "engine_${part}_ms" "engine_$part" <<<"$out"; done

# Figure 1: the shipped program's size without what it carries.
file_size=$(stat -c %s "$win32_setup")
carried=$("$win64/host-tools/pecheck" "$win32_setup" |
  awk '$1 == "resource" && ($2 == "RT_RCDATA" || $2 == "JPEG" || $2 == "RT_ICON" || $2 == "RT_GROUP_ICON") { s += $5 } END { print s + 0 }')
overhead=$((file_size - carried))
stub=$(stat -c %s /usr/share/nsis/Stubs/zlib-x86-unicode)
echo "$overhead" >"$work/overhead"
echo "$stub" >"$work/stub"

echo
echo "REzezuSetup against NSIS $(makensis -VERSION) (wine64, $repetitions repetitions; min / median)"
echo
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
row() {  # figure, unit, ours-file, theirs-file, goal, scale
  local ours_min ours_med theirs_min theirs_med r
  ours_min=$(minimum "$3"); ours_med=$(median "$3"); theirs_min=$(minimum "$4"); theirs_med=$(median "$4")
  r=$(ratio "$ours_med" "$theirs_med")
  local met=no
  awk -v r="$r" -v g="$5" 'BEGIN { exit !(r <= g) }' && met=yes
  awk -v f="$1" -v u="$2" -v s="$6" -v a="$ours_min" -v b="$ours_med" -v c="$theirs_min" -v d="$theirs_med" \
      -v r="$r" -v g="$5" -v m="$met" \
      'BEGIN { printf "| %-50s | %9.1f / %9.1f | %9.1f / %9.1f | %5s | <= %3.1f | %-3s |\n", f " (" u ")", a / s, b / s, c / s, d / s, r, g, m }'
}
echo "| figure                                             | ours (min / median)   | theirs (min / median) | ratio | goal   | met |"
echo "|----------------------------------------------------|-----------------------|-----------------------|-------|--------|-----|"
row "1. code overhead vs NSIS x86-unicode stub" "KiB" overhead stub 1.0 1024
row "2. launch to installed, ours vs NSIS /S" "ms" ours_install nsis_install 1.0 1
row "3. engine vs CopyFile, same process" "ms" engine copyfile 1.2 1
row "4. peak working set, ours vs NSIS" "MiB" ours_memory nsis_memory 1.0 1048576
row "5. first window, ours vs minimal program" "ms" ours_window minimal_window 1.2 1
echo
echo "Ratios are of the medians. Figure 1: $win32_setup is $file_size bytes, of which $carried are"
echo "the payload, pictures and icons; the stub is /usr/share/nsis/Stubs/zlib-x86-unicode."
echo "Where ours goes (medians, ms): figure 2: first window $(median stage_window), to the folders page"
echo "$(median stage_folders), to the audio page $(median stage_audio), Install to the finish page $(median stage_install);"
echo "figure 3: twelve files $(median engine_files), program group links $(median engine_links), COM registration $(median engine_com)."

# What the rest of the shipped program is made of.
echo
echo "Size map of the shipped program (file bytes by section):"
x86_64-w64-mingw32-objdump -h "$win32_setup" |
  awk -v total="$file_size" 'function hex(t,  i, v) { t = tolower(t); sub(/^0x/, "", t); for (i = 1; i <= length(t); i++) v = v * 16 + index("0123456789abcdef", substr(t, i, 1)) - 1; return v + 0 }
       /^ *[0-9]+ / { size = hex($3); off = hex($6);
         if (off > 0) { printf "  %-18s %9d\n", $2, size; if (off + size > end) end = off + size } }
       END { if (total > end) printf "  %-18s %9d\n", "(past the sections)", total - end }'
map=$build_root/win32/app/REzezuSetup.map
if [ -f "$map" ]; then
  echo "Code and data by origin (linker map, bytes in .text/.data/.rdata/.eh_frame and the like):"
  awk 'function hex(t,  i, v) { t = tolower(t); sub(/^0x/, "", t); for (i = 1; i <= length(t); i++) v = v * 16 + index("0123456789abcdef", substr(t, i, 1)) - 1; return v + 0 }
    function origin(file) {
      if (file ~ /libstdc\+\+/) return "C++ library (libstdc++)"
      if (file ~ /libgcc|libgcc_eh/) return "compiler support (libgcc)"
      if (file ~ /libwinpthread/) return "threads (libwinpthread)"
      if (file ~ /libmingw|crt[0-9a-z]*\.o|libmsvcrt|libmoldname/) return "C runtime (mingw-w64)"
      if (file ~ /lib(kernel32|user32|gdi32|advapi32|shell32|ole32|oleaut32|comctl32|uuid)\.a/) return "import tables and GUIDs"
      n = split(file, p, "/"); sub(/\(.*/, "", p[n]); return "ours: " p[n]
    }
    /^Linker script and memory map/ { on = 1; next }
    !on { next }
    /^\.[a-z]/ { out = $1; keep = (out !~ /^\.(debug|bss|reloc|rsrc)/) ; next }
    !keep { next }
    /^ \.[^ ]+$/ { pending = 1; next }
    pending && /^ +0x/ { pending = 0; if (NF >= 3) add($2, $3); next }
    /^ \.[^ ]+ +0x[0-9a-f]+ +0x[0-9a-f]+ / { pending = 0; add($3, $4); next }
    { pending = 0 }
    function add(size, file) { s[origin(file)] += hex(size) }
    END { for (k in s) printf "%d\t%s\n", s[k], k }' "$map" | sort -rn | awk -F'\t' '{ printf "  %-34s %9d\n", $2, $1 }'
fi
