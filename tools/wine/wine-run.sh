#!/usr/bin/env bash
# Runs one Windows program under Wine in a prefix of its own, copied from the
# template (64-bit Windows unless the template says win32), with its own HOME and locale and a time limit; the run's Wine server is
# always stopped afterwards. Prints the program's output and returns its exit code
# (124 when the time limit was hit).
#
# Usage: wine-run.sh --template DIR --work DIR [--name NAME] [--timeout SECONDS]
#                    [--locale LOCALE] [--x11 | --no-display] [--dpi DPI] [--keep] [--env NAME=VALUE]...
#                    [--drive LETTER=LINUX_FOLDER]... -- PROGRAM [ARGS...]
#   --x11         a real X display (Xvfb when there is none) instead of Wine's null driver
#   --no-display  Wine's X11 driver without any display: no window can be created
#   --dpi DPI     the display's dots per inch (96 is 100 %, 144 is 150 %, 192 is 200 %)
#   --drive       a drive of the prefix whose root is the Linux folder ("y=/mnt/small"), of
#                 the drive type given after a comma ("d=/srv/share,network"; also floppy,
#                 cdrom, hd)
set -uo pipefail
template= work= name=run timeout=120 locale=en_US.UTF-8 x11=0 no_display=0 keep=0 envs=() dpi= drives=()
while [ $# -gt 0 ]; do
  case $1 in
    --template) template=$2; shift 2 ;;
    --work) work=$2; shift 2 ;;
    --name) name=$2; shift 2 ;;
    --timeout) timeout=$2; shift 2 ;;
    --locale) locale=$2; shift 2 ;;
    --x11) x11=1; shift ;;
    --no-display) no_display=1; shift ;;
    --dpi) dpi=$2; shift 2 ;;
    --keep) keep=1; shift ;;
    --env) envs+=("$2"); shift 2 ;;
    --drive) drives+=("$2"); shift 2 ;;
    --) shift; break ;;
    *) echo "wine-run.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
[ -f "$template/.ready" ] || { echo "wine-run.sh: no template prefix at $template" >&2; exit 2; }

mkdir -p "$work"
run=$(mktemp -d "$work/$name.XXXXXX")
mkdir -p "$run/home" "$run/prefix"
# The Windows folder is large and never written by the tests: hard links keep a copy cheap.
for entry in "$template"/prefix/* "$template"/prefix/.update-timestamp; do
  base=$(basename "$entry")
  [ "$base" = wineserver ] && continue
  cp -a "$entry" "$run/prefix/"
done
rm -rf "$run/prefix/drive_c/windows"
cp -al "$template/prefix/drive_c/windows" "$run/prefix/drive_c/windows"
if [ -n "$dpi" ]; then
  # Wine takes the display's scale from LogPixels when its server starts.
  hex=$(printf '%08x' "$dpi")
  sed -i "s/^\"LogPixels\"=dword:.*/\"LogPixels\"=dword:$hex/" "$run/prefix/user.reg" "$run/prefix/system.reg"
  sed -i "/^\[Control Panel\\\\\\\\Desktop\]/a \"LogPixels\"=dword:$hex" "$run/prefix/user.reg"
fi
for drive in "${drives[@]}"; do
  letter=${drive%%=*} target=${drive#*=} type=
  case $target in *,*) type=${target##*,} target=${target%,*} ;; esac
  ln -sfn "$target" "$run/prefix/dosdevices/$letter:"
  # Wine's mount manager reads the drives' types when its server starts.
  [ -n "$type" ] && printf '\n[Software\\\\Wine\\\\Drives] 1700000000\n"%s:"="%s"\n' "$letter" "$type" >>"$run/prefix/system.reg"
done
if [ $x11 = 1 ] || [ $no_display = 1 ]; then
  sed -i 's/^"Graphics"="null"/"Graphics"="x11"/' "$run/prefix/user.reg"
fi

export HOME="$run/home" WINEPREFIX="$run/prefix" WINEDEBUG=-all LC_ALL="$locale" LANG="$locale"
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
export REZEZU_RUN_DIR="$run"
[ $no_display = 1 ] && unset DISPLAY
for e in "${envs[@]}"; do export "$e"; done

wine=/usr/lib/wine/wine64
if [ "$(cat "$template/arch" 2>/dev/null)" = win32 ]; then
  wine=/usr/lib/wine/wine
  export WINEARCH=win32
fi
launch=(timeout --kill-after=10 "$timeout" "$wine" "$@")
if [ $x11 = 1 ] && [ -z "${DISPLAY:-}" ]; then
  launch=(xvfb-run -a -s "-screen 0 1024x768x24" "${launch[@]}")
fi

# Output goes to a file, never to our own stdout: Wine's services would inherit
# that pipe and keep the caller (ctest) waiting after the program has ended.
"${launch[@]}" >"$run/output.log" 2>&1 </dev/null
rc=$?
/usr/lib/wine/wineserver -k >/dev/null 2>&1
/usr/lib/wine/wineserver -w >/dev/null 2>&1
cat "$run/output.log"
[ $rc = 124 ] && echo "wine-run.sh: $name exceeded its time limit of ${timeout}s" >&2
if [ $rc = 0 ] && [ $keep = 0 ]; then rm -rf "$run"; else echo "wine-run.sh: run folder kept: $run" >&2; fi
exit $rc
