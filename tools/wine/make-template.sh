#!/usr/bin/env bash
# Makes the Wine prefix that every test run copies: Windows 7 mode, Wine's null
# graphics driver (no X needed), no Mono/Gecko prompts, no Linux menu entries,
# font stand-ins for the wizard's fonts, and user folders that live inside the
# prefix instead of pointing into $HOME.
# Usage: make-template.sh DIR [win64|win32]    (does nothing when DIR/.ready exists)
#   win64 (the default): 64-bit Windows, which runs 32-bit programs too, as most machines do
#   win32: 32-bit Windows only; its programs are started with Wine's 32-bit loader
set -euo pipefail
dir=$1 arch=${2:-win64}
[ -f "$dir/.ready" ] && exit 0
rm -rf "$dir"
mkdir -p "$dir/home"
export HOME="$dir/home" WINEPREFIX="$dir/prefix" WINEDEBUG=-all LC_ALL=en_US.UTF-8
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
case $arch in
  win64) wine=/usr/lib/wine/wine64 ;;
  win32) wine=/usr/lib/wine/wine; export WINEARCH=win32 ;;
  *) echo "make-template.sh: unknown architecture $arch" >&2; exit 2 ;;
esac
server=/usr/lib/wine/wineserver
echo "$arch" >"$dir/arch"

$wine wineboot -i >"$dir/wineboot.log" 2>&1
$server -w

# Under load a "reg add" now and then fails at once without a word (seen when the two
# templates of the win32 build are made side by side); a second try after the server has
# settled succeeds. A failure that stays shows the log.
reg_add() {
  $wine reg add "$@" /f >>"$dir/wineboot.log" 2>&1 && return 0
  $server -w
  $wine reg add "$@" /f >>"$dir/wineboot.log" 2>&1 && return 0
  echo "make-template.sh: reg add $* failed; the log:" >&2
  cat "$dir/wineboot.log" >&2
  return 1
}
reg_add 'HKCU\Software\Wine\Drivers' /v Graphics /d null
reg_add 'HKCU\Software\Wine' /v Version /d win7
subst='HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes'
reg_add "$subst" /v '楷体' /d 'AR PL UKai CN'
reg_add "$subst" /v 'KaiTi' /d 'AR PL UKai CN'
reg_add "$subst" /v 'Arial' /d 'Liberation Sans'
reg_add "$subst" /v 'SimSun' /d 'WenQuanYi Zen Hei'
reg_add "$subst" /v 'MS Shell Dlg' /d 'Tahoma'
# Chinese text in the Latin fonts (Arial, Tahoma) falls back to a CJK font, as on Windows.
# Wine looks the links of a bold face up under its full name ("Liberation Sans Bold"),
# so bold Arial and bold "MS Sans Serif" need an entry of their own. Noto Sans CJK comes
# first: it has a real bold face, and its outlines stay legible at 11 pixels, where the
# bitmaps inside WenQuanYi Zen Hei drop strokes; WenQuanYi is the fallback.
link='HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink'
cjk_fonts='NotoSansCJK-Regular.ttc,Noto Sans CJK SC\0wqy-zenhei.ttc,WenQuanYi Zen Hei'
for font in 'Liberation Sans' 'Liberation Sans Bold' 'Arial' 'Arial Bold' 'Tahoma'; do
  reg_add "$link" /v "$font" /t REG_MULTI_SZ /d "$cjk_fonts"
done
# The system colours of Windows 7 instead of Wine's own palette (its scroll-bar colour is
# white, its button face lighter), so that the wizard's colours look as they do there.
colors='HKCU\Control Panel\Colors'
while read -r name rgb; do
  reg_add "$colors" /v "$name" /d "$rgb"
done <<'END'
ButtonFace 240 240 240
ButtonLight 227 227 227
ButtonHilight 255 255 255
ButtonShadow 160 160 160
ButtonDkShadow 105 105 105
Scrollbar 200 200 200
Window 255 255 255
WindowText 0 0 0
GrayText 109 109 109
Menu 240 240 240
MenuBar 240 240 240
END
$server -k || true
$server -w || true

# User folders: real folders inside the prefix, so a copied prefix is self-contained.
for link in "$WINEPREFIX"/drive_c/users/*/*; do
  if [ -L "$link" ]; then rm "$link"; mkdir -p "$link"; fi
done
touch "$dir/.ready"
