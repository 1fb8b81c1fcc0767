#!/usr/bin/env bash
# Benchmarks the setup against an NSIS 3 installer that does the same work (the twelve
# recorder files, the program-group, desktop and Quick Launch links, the recorder's
# settings, the COM registration and the Programs and Features entry), under wine64, and
# prints a table of six figures with their goals, then draws it as a chart:
#   1. code overhead of the shipped i686 REzezuSetup.exe beside NSIS's x86-unicode stub
#   2. launch to installed, REzezuSetup.exe /S against the NSIS installer /S
#   3. the installation engine against the plainest code doing the same, per phase
#   4. peak working set of the silent installations
#   5. time to the first window, ours and a minimal window program (also one that first
#      initializes COM, as the wizard must to decode its pictures)
#   6. growth of time and peak working set with the payload padded to 2, 16 and 128 MiB
# Beside NSIS, the same installation as a Windows Installer package (bench/installer.wxs, built
# with wixl, run by msiexec /i /qn): the peer that rolls back, for figures 2, 4 and 6; and the
# sizes of the setup, of NSIS's installer with its data compressed, and of the package.
# Every run is in a fresh prefix copied from the build's template; ours and theirs take
# turns. The programs come from bench/ (built with RZ_BUILD_BENCH=ON); NSIS, gnuplot
# and wixl are installed with apt when missing.
# Usage: tools/bench.sh [REPETITIONS]   (5 by default; the growth runs take 3)
# Output: the table on stdout and in build/bench/results.md, the chart in build/bench/chart.png.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_root=${RZ_BUILD_ROOT:-$root/build}
repetitions=${1:-5}
growth_repetitions=3
sizes=(2 16 128)

"$root/tools/install-deps.sh"
missing=()
command -v makensis >/dev/null || missing+=(nsis)
command -v gnuplot >/dev/null || missing+=(gnuplot-nox)
command -v wixl >/dev/null || missing+=(wixl)
if [ ${#missing[@]} -gt 0 ]; then
  echo "== installing ${missing[*]}"
  apt-get update -qq >/dev/null
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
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
programs=$win64/bench
setup64=$win64/app/REzezuSetup.exe
payload=$win64/payload
results=$build_root/bench
work=$results/runs
rm -rf "$results"
mkdir -p "$work/runs"

# One program in a fresh prefix, under Xvfb; prints its name=value lines.
wine_run() {
  local name=$1; shift
  "$root/tools/wine/wine-run.sh" --template "$win64/wine/template" --work "$work/runs" --name "$name" \
    --x11 --timeout 600 -- "$@" | tr -d '\r' | grep -E '^[a-z_0-9]+=' ||
    { echo "bench: $name failed" >&2; return 1; }
}
# Appends the value of one name=value line to a file of samples.
record() { sed -n "s/^$1=//p" >>"$work/$2"; }

# The smallest and the middle value of a file of samples.
minimum() { sort -g "$work/$1" | head -1; }
median() {
  sort -g "$work/$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

echo "== NSIS installers of the same installation"
# A walk of our setup first (not counted): the settings it stores become the NSIS script's.
wine_run settings "$programs/launch_bench.exe" walk "$setup64" "$work/settings.nsh" >/dev/null
website=$(sed -n 's/^PRODUCT_WEBSITE:[A-Z]*=//p' "$win64/CMakeCache.txt")
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$win64/CMakeCache.txt")
make_nsis() {  # payload folder, output, [more makensis options]
  makensis -V2 -DPAYLOAD="$1" -DSETTINGS="$work/settings.nsh" -DWEBSITE="$website" -DVERSION="$version" \
    -DOUTFILE="$2" "${@:3}" "$root/bench/installer.nsi" >"$work/makensis.log" || { cat "$work/makensis.log"; exit 1; }
}
make_nsis "$payload" "$work/nsis_setup.exe"
# NSIS's default, its data compressed with zlib: only its size is compared.
make_nsis "$payload" "$work/nsis_setup_zlib.exe" -DCOMPRESS
for mb in "${sizes[@]}"; do make_nsis "$programs/padded-$mb" "$work/nsis_setup_$mb.exe"; done
echo "   $(grep -c WriteReg "$work/settings.nsh") settings values, $(stat -c %s "$work/nsis_setup.exe") bytes"

echo "== Windows Installer packages of the same installation (wixl)"
python3 "$root/bench/nsis-settings-to-wix.py" "$work/settings.nsh" "$work/settings.wxi"
printf '%s\r\n' uninstall.exe accpal.dll encpal.dll lame_enc.dll libFLAC.dll libgain.dll ogg.dll vorbis.dll \
  vorbisenc.dll vorbisfile.dll Repair.exe PalvoRecorder.exe >"$work/uninstall.dat"
names=$root/install/ProductNames.h
com_class=$(sed -n 's/^#define RZ_COM_CLASS_ID "\(.*\)"$/\1/p' "$names")
com_progid=$(sed -n 's/^#define RZ_COM_PROG_ID "\(.*\)"$/\1/p' "$names")
make_msi() {  # payload folder, output (wixl takes relative paths only: it runs in the work folder)
  ln -sfn "$1" "$work/msi-payload"
  (cd "$work" && wixl -a x64 -D Payload=msi-payload -D Record=uninstall.dat -D Settings=settings.wxi \
     -D Version="$version" -D ComClass="$com_class" -D ComProgId="$com_progid" -o "$2" \
     "$root/bench/installer.wxs" >"$work/wixl.log" 2>&1) || { cat "$work/wixl.log"; exit 1; }
}
windows_path() { echo "Z:${1//\//\\}"; }
make_msi "$payload" "$work/msi_setup.msi"
for mb in "${sizes[@]}"; do make_msi "$programs/padded-$mb" "$work/msi_setup_$mb.msi"; done
msi_run() {  # name, package
  wine_run "$1" "$programs/launch_bench.exe" silent 'C:\windows\system32\msiexec.exe' /i "$(windows_path "$2")" /qn
}
echo "   $(stat -c %s "$work/msi_setup.msi") bytes; what it leaves: $(msi_run check-msi "$work/msi_setup.msi" |
  grep -E '^(group_links|desktop_link|quick_launch_link|settings_values)=' | tr '\n' ' ')"

# Both installers must leave the same installation behind, or the figures compare nothing.
inventory() { grep -E '^(installed_files|group_links|desktop_link|quick_launch_link|settings_values|uninstall_entry_values|com_server_registered)='; }
ours_inventory=$(wine_run check-ours "$programs/launch_bench.exe" silent "$setup64" /S | inventory)
nsis_inventory=$(wine_run check-nsis "$programs/launch_bench.exe" silent "$work/nsis_setup.exe" /S | inventory)
if [ "$ours_inventory" != "$nsis_inventory" ]; then
  echo "bench: the two installers do not do the same work:" >&2
  diff <(echo "$ours_inventory") <(echo "$nsis_inventory") >&2 || true
  exit 1
fi
echo "   both installers leave the same installation: $(echo "$ours_inventory" | tr '\n' ' ')"

echo "== measuring ($repetitions repetitions, each run in a fresh prefix)"
for i in $(seq "$repetitions"); do
  out=$(wine_run ours "$programs/launch_bench.exe" silent "$setup64" /S)
  record launch_to_installed_ms ours_install <<<"$out"
  record peak_working_set ours_memory <<<"$out"
  out=$(wine_run nsis "$programs/launch_bench.exe" silent "$work/nsis_setup.exe" /S)
  record launch_to_installed_ms nsis_install <<<"$out"
  record peak_working_set nsis_memory <<<"$out"
  out=$(msi_run msi "$work/msi_setup.msi")
  record launch_to_installed_ms msi_install <<<"$out"
  record peak_working_set msi_memory <<<"$out"
  out=$(wine_run walk "$programs/launch_bench.exe" walk "$setup64")
  record launch_to_installed_ms walk_install <<<"$out"
  record peak_working_set walk_memory <<<"$out"
  for stage in window folders audio install; do record "stage_${stage}_ms" "stage_$stage" <<<"$out"; done
  wine_run window "$programs/launch_bench.exe" firstwindow "$setup64" | record first_window_ms ours_window
  wine_run minimal "$programs/launch_bench.exe" firstwindow "$programs/minimal_window.exe" |
    record first_window_ms minimal_window
  wine_run minimal-com "$programs/launch_bench.exe" firstwindow "$programs/minimal_window.exe" com |
    record first_window_ms minimal_com_window
  echo "   round $i done"
done
out=$(wine_run engine "$programs/engine_bench.exe" "$payload" "$repetitions")
for name in engine plain engine_files engine_links engine_com plain_files plain_links plain_com \
            journal_files journal_links journal_com write_direct write_rename write_rename_flush write_pieces; do
  record "${name}_ms" "$name" <<<"$out"
done
record journal_flushes journal_flushes <<<"$out"

echo "== growth (${sizes[*]} MiB, $growth_repetitions repetitions each)"
for mb in "${sizes[@]}"; do
  out=$(wine_run "engine-$mb" "$programs/engine_bench_$mb.exe" "$programs/padded-$mb" "$growth_repetitions")
  record engine_ms "engine_$mb" <<<"$out"
  record journal_files_ms "journal_files_$mb" <<<"$out"
  record plain_ms "plain_$mb" <<<"$out"
  record engine_files_ms "engine_files_$mb" <<<"$out"
  record plain_files_ms "plain_files_$mb" <<<"$out"
  for way in direct rename rename_flush pieces; do record "write_${way}_ms" "write_${way}_$mb" <<<"$out"; done
  for i in $(seq "$growth_repetitions"); do
    out=$(wine_run "ours-$mb" "$programs/launch_bench.exe" silent "$programs/REzezuSetup_$mb.exe" /S)
    record launch_to_installed_ms "ours_install_$mb" <<<"$out"
    record peak_working_set "ours_memory_$mb" <<<"$out"
    out=$(wine_run "nsis-$mb" "$programs/launch_bench.exe" silent "$work/nsis_setup_$mb.exe" /S)
    record launch_to_installed_ms "nsis_install_$mb" <<<"$out"
    record peak_working_set "nsis_memory_$mb" <<<"$out"
    out=$(msi_run "msi-$mb" "$work/msi_setup_$mb.msi")
    record launch_to_installed_ms "msi_install_$mb" <<<"$out"
    record peak_working_set "msi_memory_$mb" <<<"$out"
  done
  echo "   $mb MiB done"
done

# Figure 1: the shipped program's size without what it carries.
file_size=$(stat -c %s "$win32_setup")
carried=$("$win64/host-tools/pecheck" "$win32_setup" |
  awk '$1 == "resource" && ($2 == "RT_RCDATA" || $2 == "JPEG" || $2 == "RT_ICON" || $2 == "RT_GROUP_ICON") { s += $5 } END { print s + 0 }')
echo $((file_size - carried)) >"$work/overhead"
stub=/usr/share/nsis/Stubs/zlib-x86-unicode
stat -c %s "$stub" >"$work/stub"

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
chart_rows=$work/chart-rows
: >"$chart_rows"
# One row of the table: figure, unit, ours-file, theirs-file, goal ("-" for none), scale.
row() {
  local ours_min ours_med theirs_min theirs_med r met=-
  ours_min=$(minimum "$3"); ours_med=$(median "$3"); theirs_min=$(minimum "$4"); theirs_med=$(median "$4")
  r=$(ratio "$ours_med" "$theirs_med")
  if [ "$5" != - ]; then
    met=no
    awk -v r="$r" -v g="$5" 'BEGIN { exit !(r <= g) }' && met=yes
  fi
  awk -v f="$1" -v u="$2" -v s="$6" -v a="$ours_min" -v b="$ours_med" -v c="$theirs_min" -v d="$theirs_med" \
      -v r="$r" -v g="$5" -v m="$met" \
      'BEGIN { printf "| %-56s | %9.1f / %9.1f | %9.1f / %9.1f | %5s | %6s | %-3s |\n", f " (" u ")", a / s, b / s, c / s, d / s, r, (g == "-" ? "-" : "<= " g), m }'
  printf '"%s"\t%s\t%s\t%s\n' "$7" "$(awk -v b="$ours_med" -v s="$6" 'BEGIN { print b / s }')" \
    "$(awk -v d="$theirs_med" -v s="$6" 'BEGIN { print d / s }')" "$5" >>"$chart_rows"
}
# Growth of the peak working set per MiB of payload, from the smallest to the largest build.
slope() {  # prefix
  awk -v lo="$(median "${1}_${sizes[0]}")" -v hi="$(median "${1}_${sizes[-1]}")" \
      -v d="$(( sizes[-1] - sizes[0] ))" 'BEGIN { printf "%.3f", (hi - lo) / 1048576 / d }'
}

{
  echo "REzezuSetup against NSIS $(makensis -VERSION) (wine64, $repetitions repetitions; min / median)"
  echo
  echo "| figure                                                   | ours (min / median)   | theirs (min / median) | ratio | goal   | met |"
  echo "|----------------------------------------------------------|-----------------------|-----------------------|-------|--------|-----|"
  row "1. code overhead vs NSIS x86-unicode stub" "KiB" overhead stub 2.0 1024 "1 size"
  row "2. launch to installed, /S vs NSIS /S" "ms" ours_install nsis_install 1.0 1 "2 /S"
  row "   the wizard clicked through vs NSIS /S" "ms" walk_install nsis_install - 1 "2 wizard"
  row "   /S vs Windows Installer (msiexec /qn)" "ms" ours_install msi_install - 1 "2 MSI"
  row "3. engine vs the plainest code, in one process" "ms" engine plain 1.2 1 "3 engine"
  row "   files: worker vs CopyFile" "ms" engine_files plain_files - 1 "3 files"
  row "   links: worker vs IShellLink" "ms" engine_links plain_links - 1 "3 links"
  row "   COM: worker vs DllRegisterServer" "ms" engine_com plain_com - 1 "3 COM"
  row "4. peak working set, /S vs NSIS /S" "MiB" ours_memory nsis_memory 1.0 1048576 "4 memory"
  row "   the wizard vs NSIS /S" "MiB" walk_memory nsis_memory - 1048576 "4 wizard"
  row "   /S vs Windows Installer (msiexec /qn)" "MiB" ours_memory msi_memory - 1048576 "4 MSI"
  row "5. first window vs minimal program" "ms" ours_window minimal_window 1.1 1 "5 window"
  row "   vs minimal program that first initializes COM" "ms" ours_window minimal_com_window - 1 "5 COM"
  for mb in "${sizes[@]}"; do
    row "6. $mb MiB: engine vs the plainest code" "ms" "engine_$mb" "plain_$mb" 1.2 1 "6 engine $mb"
    row "   $mb MiB: files: worker vs CopyFile" "ms" "engine_files_$mb" "plain_files_$mb" - 1 "6 files $mb"
    largest=-; [ "$mb" = "${sizes[-1]}" ] && largest=1.0
    row "   $mb MiB: /S vs NSIS /S" "ms" "ours_install_$mb" "nsis_install_$mb" "$largest" 1 "6 /S $mb"
    row "   $mb MiB: peak working set, /S vs NSIS /S" "MiB" "ours_memory_$mb" "nsis_memory_$mb" - 1048576 "6 memory $mb"
    row "   $mb MiB: /S vs Windows Installer (msiexec /qn)" "ms" "ours_install_$mb" "msi_install_$mb" - 1 "6 MSI $mb"
  done
  ours_slope=$(slope ours_memory); nsis_slope=$(slope nsis_memory)
  met=no
  awk -v a="$ours_slope" -v b="$nsis_slope" 'BEGIN { exit !(a <= b + 0.05) }' && met=yes
  echo
  echo "Figure 6, peak working set growth per MiB of payload (${sizes[0]} to ${sizes[-1]} MiB): ours $ours_slope MiB,"
  echo "NSIS $nsis_slope MiB; goal: ours no faster than NSIS's (within 0.05): $met."
  echo
  echo "Ratios are of the medians. Figure 1: $win32_setup is $file_size bytes, of which $carried are"
  echo "the payload, pictures and icons; the stub is $stub."
  echo "Setup file with the same twelve files (x86_64 build): ours $(stat -c %s "$setup64") bytes, NSIS storing them"
  echo "$(stat -c %s "$work/nsis_setup.exe") bytes, NSIS compressing them with zlib (its default)"
  echo "$(stat -c %s "$work/nsis_setup_zlib.exe") bytes; goal: ours at or under NSIS's compressed one: $(
    [ "$(stat -c %s "$setup64")" -le "$(stat -c %s "$work/nsis_setup_zlib.exe")" ] && echo yes || echo no)."
  echo "The Windows Installer package of the same files (wixl's cabinet): $(stat -c %s "$work/msi_setup.msi") bytes."
  echo "Figure 2, where the wizard's time goes (medians, ms): first window $(median stage_window), to the folders"
  echo "page $(median stage_folders), to the audio page $(median stage_audio), Install to the finish page $(median stage_install)."
  echo "Figure 3, the journal's share of each phase of the engine (medians, ms): files $(median journal_files),"
  echo "links $(median journal_links), COM and entry $(median journal_com); $(median journal_flushes) flushes in all."
  printf 'Its share of the files phase with the padded payload:'
  for mb in "${sizes[@]}"; do printf ' %s with %s MiB' "$(median "journal_files_$mb")" "$mb"; done
  printf '.\n'
  echo "Figure 3, ways of writing the twelve files from the resources (medians, ms): in one write each"
  echo "straight into the target $(median write_direct), beside it and renamed over it $(median write_rename),"
  echo "renamed and written through $(median write_rename_flush); the engine's way, renamed and written"
  echo "through in pieces of 1 MiB, $(median write_pieces)."
  for mb in "${sizes[@]}"; do
    printf 'With %s MiB: in one write straight %s, renamed %s, written through %s; in pieces %s.\n' "$mb" \
      "$(median "write_direct_$mb")" "$(median "write_rename_$mb")" "$(median "write_rename_flush_$mb")" \
      "$(median "write_pieces_$mb")"
  done
} | tee "$results/results.md"

# What the rest of the shipped program is made of.
{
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
} | tee -a "$results/results.md"

# The chart: each figure ours beside theirs (theirs = 1), and the growth lines.
growth=$work/growth
for mb in "${sizes[@]}"; do
  printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$mb" "$(median "engine_$mb")" "$(median "plain_$mb")" \
    "$(median "ours_install_$mb")" "$(median "nsis_install_$mb")" \
    "$(awk -v v="$(median "ours_memory_$mb")" 'BEGIN { print v / 1048576 }')" \
    "$(awk -v v="$(median "nsis_memory_$mb")" 'BEGIN { print v / 1048576 }')"
done >"$growth"
awk -F'\t' '{ printf "%s\t%s\t1\t%s\n", $1, $2 / $3, ($4 == "-" ? "NaN" : $4) }' "$chart_rows" | grep -v '"6 ' >"$work/chart-bars"
gnuplot <<EOF
set terminal pngcairo size 1500,560 font "sans,10"
set output "$results/chart.png"
set multiplot layout 1,3 title "REzezuSetup against NSIS $(makensis -VERSION) under wine64 (medians of $repetitions runs)"
set style data histograms
set style histogram clustered gap 1
set style fill solid 0.85 border -1
set boxwidth 0.9
set xtics rotate by -40 scale 0
set ylabel "ours relative to theirs (theirs = 1)"
set yrange [0:*]
set grid ytics
set key top right
set offsets 0, 0, 1, 0
set datafile separator "\t"
set title "Figures 1-5"
plot "$work/chart-bars" using 2:xtic(1) title "ours" lc rgb "#1f77b4", \
     "" using 3 title "NSIS / plain code / minimal program" lc rgb "#aaaaaa", \
     "" using 0:4 with points pt 7 ps 1.2 lc rgb "#d62728" title "goal"
set style data linespoints
set offsets 0, 0, 0, 0
set xtics norotate
set logscale x 2
set xlabel "payload (MiB)"
set key top left
set title "Figure 6: time"
set ylabel "milliseconds"
plot "$growth" using 1:2 title "engine" lw 2, "" using 1:3 title "CopyFile + IShellLink + DllRegisterServer" lw 2, \
     "" using 1:4 title "REzezuSetup /S" lw 2, "" using 1:5 title "NSIS /S" lw 2
set title "Figure 6: peak working set"
set ylabel "MiB"
plot "$growth" using 1:6 title "REzezuSetup /S" lw 2, "" using 1:7 title "NSIS /S" lw 2
unset multiplot
EOF
echo
echo "Table: $results/results.md   Chart: $results/chart.png"
