#!/usr/bin/env bash
# Installs what building and testing the setup needs on a Debian 12 machine (run as root).
# Quiet and quick when everything is already there.
set -euo pipefail

packages=(
  cmake g++ make googletest
  g++-mingw-w64-x86-64-win32 g++-mingw-w64-i686-win32
  wine64 xvfb xauth x11-apps imagemagick xdotool
  locales fonts-wqy-zenhei fonts-noto-cjk fonts-arphic-ukai fonts-liberation
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}" >/dev/null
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
