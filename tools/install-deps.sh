#!/usr/bin/env bash
# Installs what building and testing the setup needs on a Debian 12 machine (run as root).
# Quiet and quick when everything is already there.
set -euo pipefail

packages=(
  cmake g++ make googletest
  g++-mingw-w64-x86-64-win32 g++-mingw-w64-i686-win32
  wine64 xvfb xauth x11-apps imagemagick xdotool
  locales fonts-wqy-zenhei fonts-noto-cjk fonts-arphic-ukai fonts-liberation
  openssl osslsigncode python3-yaml
  clang-14 libclang-rt-14-dev lld-14
)

export DEBIAN_FRONTEND=noninteractive
installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }

missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}" >/dev/null
fi

# 32-bit Windows programs: this kernel runs no 32-bit Linux code, so qemu-i386, registered
# with binfmt_misc, runs Debian's 32-bit Wine. The qemu of the release itself (7.2) ignores
# MAP_FIXED_NOREPLACE and every 32-bit Wine process then takes about 50 s to start; the
# release's backports have a current one.
codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
backports=$codename-backports

# The address (and key) of the release's own apt source, in either format of apt's configuration.
release_source() {
  local file
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$file" ] || continue
    # deb [options] URI SUITE COMPONENTS...
    sed 's/\[[^]]*\]//' "$file" | awk -v release="$codename" '$1 == "deb" && $3 == release { print $2; exit 1 }' \
      || return 0
  done
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    awk -v release="$codename" '
      function flush() { if (hit && uri) { print uri, signed; found = 1; exit } uri = ""; hit = 0; signed = "" }
      /^[[:space:]]*$/ { flush(); next }
      $1 == "URIs:" { uri = $2 }
      $1 == "Signed-By:" { signed = $2 }
      $1 == "Suites:" { for (i = 2; i <= NF; i++) if ($i == release) hit = 1 }
      END { if (!found) flush(); exit found }
    ' "$file" || return 0
  done
}

qemu_new_enough() {
  local version
  version=$(/usr/bin/qemu-i386 --version 2>/dev/null | sed -n 's/.*version \([0-9]*\)\.\([0-9]*\).*/\1 \2/p')
  [ -n "$version" ] && set -- $version && { [ "$1" -gt 8 ] || { [ "$1" -eq 8 ] && [ "$2" -ge 1 ]; }; }
}

updated=0
update_once() { ((updated)) || { apt-get update -qq; updated=1; }; }

dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386

if ! qemu_new_enough; then
  if ! grep -rqs -- "$backports" /etc/apt/sources.list /etc/apt/sources.list.d/; then
    read -r uri signed < <(release_source) || true
    [ -n "${uri:-}" ] || { echo "install-deps: no apt source for $codename to take $backports from" >&2; exit 1; }
    {
      echo "Types: deb"
      echo "URIs: $uri"
      echo "Suites: $backports"
      echo "Components: main"
      [ -n "${signed:-}" ] && echo "Signed-By: $signed"
    } >/etc/apt/sources.list.d/$backports.sources
  fi
  echo "Installing: qemu-user from $backports"
  update_once
  apt-get install -y -qq -t "$backports" qemu-user >/dev/null
  qemu_new_enough || { echo "install-deps: qemu-i386 8.1 or later is needed" >&2; exit 1; }
fi

# The registration is lost at every reboot; it must be in place before the i386 packages'
# install scripts run.
binfmt=/proc/sys/fs/binfmt_misc
[ -e $binfmt/register ] || mount -t binfmt_misc binfmt_misc $binfmt
if [ ! -e $binfmt/qemu-i386 ]; then
  magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
  mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
  echo ":qemu-i386:M::$magic:$mask:/usr/bin/qemu-i386:F" >$binfmt/register
fi

if ! installed wine32:i386; then
  echo "Installing: wine32:i386"
  update_once
  apt-get install -y -qq --no-install-recommends wine32:i386 >/dev/null
fi

# The tests run the wizard under en_US and zh_CN locales.
need_locales=()
for l in en_US zh_CN; do
  locale -a 2>/dev/null | grep -qi "^${l}\.utf-\?8$" || need_locales+=("$l")
done
if ((${#need_locales[@]})); then
  for l in "${need_locales[@]}"; do
    sed -i "s/^# *\(${l}\.UTF-8 UTF-8\)/\1/" /etc/locale.gen
    grep -q "^${l}.UTF-8 UTF-8" /etc/locale.gen || echo "${l}.UTF-8 UTF-8" >> /etc/locale.gen
  done
  locale-gen >/dev/null
fi
