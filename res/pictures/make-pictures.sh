#!/usr/bin/env bash
# Draws the wizard's pictures with ImageMagick: the welcome/finish banner (165 x 314 JPEG),
# the page icon (49 x 49 JPEG) and the program icon (one group: 256 x 256 PNG-compressed,
# 16 x 16 and 32 x 32 each in 256 colours and in 32-bit colour).
# The results are committed beside this script; run it again only to change them.
set -euo pipefail
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# A sound wave over a recording dot: the motif of all three pictures.
# wave_points SIZE -> the points of the wave across a SIZE x SIZE square
wave_points() {
  awk -v s="$1" 'BEGIN { for (i = 0; i <= 40; i++) {
    a = sin(i / 40 * 3.14159); printf "%.1f,%.1f ", s*0.12 + i*s*0.76/40, s*0.5 - s*0.28*a*sin(i*0.9) } }'
}

# Banner: dark blue to teal, a large wave and a red record dot.
convert -size 165x314 gradient:'#0b2a5b-#1c7c8c' \
  -fill none -stroke white -strokewidth 3 -draw "polyline $(wave_points 165)" \
  -fill '#e03030' -stroke white -strokewidth 2 -draw 'circle 82,250 82,268' \
  -quality 90 -sampling-factor 1x1 banner.jpg

# Page icon: the same motif on white.
convert -size 49x49 xc:white \
  -fill '#1c5c9c' -stroke none -draw 'roundrectangle 1,1 47,47 8,8' \
  -fill none -stroke white -strokewidth 2 -draw "polyline $(wave_points 49)" \
  -fill '#e03030' -stroke none -draw 'circle 39,39 39,44' \
  -quality 92 -sampling-factor 1x1 pageicon.jpg

# Program icon: drawn once at 256 pixels, scaled down for the small sizes.
convert -size 256x256 xc:none \
  -fill '#1c5c9c' -stroke none -draw 'roundrectangle 8,8 247,247 40,40' \
  -fill none -stroke white -strokewidth 12 -draw "polyline $(wave_points 256)" \
  -fill '#e03030' -stroke white -strokewidth 6 -draw 'circle 200,200 200,228' \
  "PNG32:$tmp/icon256.png"
for s in 16 32; do
  convert "$tmp/icon256.png" -resize ${s}x${s} "PNG32:$tmp/icon$s-32.png"
  # 256 colours: flatten on white (no alpha channel in a palette image's colours).
  convert "$tmp/icon256.png" -resize ${s}x${s} -background white -alpha remove -colors 256 \
    -type Palette "BMP3:$tmp/icon$s-8.bmp"
done
convert "$tmp/icon16-8.bmp" "$tmp/icon32-8.bmp" "$tmp/icon16-32.png" "$tmp/icon32-32.png" \
  "$tmp/icon256.png" mainicon.ico
