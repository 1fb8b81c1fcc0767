#!/usr/bin/env bash
# The main job: installs what is missing, builds the setup and runs it under Wine in a
# prefix of its own under build/win64/wine/.
#   With a display ($DISPLAY): the wizard opens there; use it as on Windows.
#   Without one: the wizard is walked through all five pages under Xvfb, in English and
#   in Chinese, with a screenshot of every page saved as PNG.
# Either way it prints where the Wine prefix is and what the setup installed there.
#   --dpi N: the display's dots per inch (96 unless given; 144 is 150 %, 192 is 200 %).
set -euo pipefail
dpi=96
while [ $# -gt 0 ]; do
  case $1 in
    --dpi) dpi=${2:?--dpi takes a number}; shift 2 ;;
    *) echo "usage: tools/run.sh [--dpi N]" >&2; exit 2 ;;
  esac
done
case $dpi in '' | *[!0-9]*) echo "run.sh: --dpi takes a number" >&2; exit 2 ;; esac
root=$(cd "$(dirname "$0")/.." && pwd)
build_root=${RZ_BUILD_ROOT:-$root/build}
"$root/tools/install-deps.sh"
"$root/tools/build.sh" win64 win32

build="$build_root/win64"
wine_dir="$build/wine"
rm -rf "$wine_dir"/run-* "$wine_dir"/walk-*

# Prints what an installation left in a prefix: files, links and the recorder's settings.
report() {
  local prefix=$1 program_files="$1/drive_c/Program Files/Quorvel Palvo Recorder"
  echo "Wine prefix: $prefix"
  if [ -d "$program_files" ]; then
    echo "Installed files (C:\\Program Files\\Quorvel Palvo Recorder):"
    ls -l "$program_files" | tail -n +2 | awk '{printf "  %9s  %s\n", $5, substr($0, index($0,$9))}'
  else
    echo "Nothing was installed."
  fi
  echo "Shortcuts:"
  find "$prefix/drive_c/users" -name '*.lnk' -printf '  C:\\users\\%P\n' 2>/dev/null | tr '/' '\\'
  echo "Recorder settings (HKCU\\Software\\microsoft\\rezezu):"
  # The key is written where Wine keeps it, under the existing "Microsoft" key's spelling.
  awk 'tolower($0) ~ /^\[software\\\\microsoft\\\\rezezu\]/{on=1; next} /^\[/{on=0} on && /^"/{print "  " $0}' \
    "$prefix/user.reg"
}

if [ -n "${DISPLAY:-}" ]; then
  "$root/tools/wine/wine-run.sh" --template "$wine_dir/template" --work "$wine_dir" --name run \
    --dpi "$dpi" --x11 --keep --timeout 86400 -- "$build/app/REzezuSetup.exe" || true
  report "$(ls -d "$wine_dir"/run.*/prefix | tail -1)"
else
  shots="$build/screenshots"
  [ "$dpi" = 96 ] || shots="$build/screenshots-$dpi"
  rm -rf "$shots"
  mkdir -p "$shots"
  for scenario in InstallsInEnglishOnWindows7 SpeaksChineseWithLanguageVariable; do
    "$root/tools/wine/wine-run.sh" --template "$wine_dir/template" --work "$wine_dir" --name "walk-$scenario" \
      --dpi "$dpi" --x11 --keep --timeout 300 -- "$build/tests/e2e/setup_e2e.exe" --gtest_filter="EndToEnd.$scenario" \
      --setup "$build/app/REzezuSetup.exe" --payload "$build/payload" --shots "$shots" \
      | grep -E '^\[ *(OK|FAILED|PASSED) *\]' || true
  done
  for bmp in "$shots"/*.bmp; do
    [ -e "$bmp" ] && convert "$bmp" "${bmp%.bmp}.png" && rm "$bmp"
  done
  echo
  echo "Screenshots of every page (en-*, cz-*): $shots"
  ls "$shots" | sed 's/^/  /'
  echo
  report "$(ls -d "$wine_dir"/walk-InstallsInEnglishOnWindows7.*/prefix | tail -1)"
fi
echo
echo "Shipped 32-bit setup for Windows: $build_root/win32/app/REzezuSetup.exe"
