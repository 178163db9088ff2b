#!/usr/bin/env bash
# make-decode-fixtures.sh CONVERT OUT_DIR: pictures for the decoding tests. "marked" is 64 x 48 with a red
# top-left, a green top-right and a blue bottom-left corner on grey; orient_N.jpg store it so that EXIF
# orientation N shows it upright again.
set -euo pipefail
convert="$1"
out="$2"
mkdir -p "$out"
cd "$out"
"$convert" -size 64x48 xc:'#808080' -fill '#ff0000' -draw 'rectangle 0,0 15,11' -fill '#00ff00' \
  -draw 'rectangle 48,0 63,11' -fill '#0000ff' -draw 'rectangle 0,36 15,47' marked.png
# What each orientation's display transform undoes.
undo=( "" "" "-flop" "-rotate 180" "-flip" "-transpose" "-rotate 270" "-transverse" "-rotate 90" )
for n in 1 2 3 4 5 6 7 8; do
  # shellcheck disable=SC2086
  "$convert" marked.png ${undo[$n]} -quality 95 "orient_$n.jpg"
  exiftool -q -q -overwrite_original "-Orientation#=$n" "orient_$n.jpg"
done
"$convert" marked.png -define icon:auto-resize=16,48,256 icon.ico
"$convert" -size 96x64 xc:'#1e32c8' -quality 100 -sampling-factor 1x1 flat.jpg
"$convert" marked.png marked.webp
"$convert" marked.png -compress none marked_ascii.ppm
"$convert" marked.png marked.ppm
"$convert" marked.png -colorspace gray marked.pgm
# The top-left origin stated: this ImageMagick writes rows top first even when it states the default
# bottom-left origin.
"$convert" marked.png -orient TopLeft marked.tga
"$convert" marked.png -orient TopLeft -compress RLE marked_rle.tga
"$convert" marked.png marked.gif
"$convert" marked.png -quality 90 marked.jpg
head -c 3000 /dev/urandom > noise.jpg
"$convert" -delay 10 marked.png -flop marked.png -loop 0 anim.gif
# Three 40 x 30 frames, red for 200 ms, green for 400 ms, blue for 100 ms.
"$convert" -delay 20 -size 40x30 xc:'#ff0000' -delay 40 xc:'#00ff00' -delay 10 xc:'#0000ff' -loop 0 anim_rgb.gif
# Composition on a 40 x 40 screen: a red frame kept; a blue square at (10, 10) cleared to the background
# after it; a green corner at (0, 0) undone after it; a 10 x 10 frame at (30, 30), transparent on its left
# half and yellow on its right.
"$convert" -delay 10 -dispose None -page 40x40+0+0 -size 40x40 xc:'#ff0000' \
  -dispose Background -page 40x40+10+10 -size 20x20 xc:'#0000ff' \
  -dispose Previous -page 40x40+0+0 -size 10x10 xc:'#00ff00' \
  -dispose None -page 40x40+30+30 \( -size 10x10 xc:none -fill '#ffff00' -draw 'rectangle 5,0 9,9' \) \
  -loop 0 anim_compose.gif
"$convert" marked.png marked.png -flip multi.tif
# 16 bits a sample, LZW with a predictor: Wine's TIFF decoder crashed on this kind cut short.
"$convert" -size 24x16 gradient:'#d04020-#2040d0' -depth 16 -compress LZW deep_lzw.tif
"$convert" -size 1279x5117 xc:'#404040' long_1279x5117.png
"$convert" -size 1280x10000 xc:'#404040' long_1280x10000.png
"$convert" -size 1000x4000 xc:'#404040' long_1000x4000.png
"$convert" -size 1280x1282 xc:'#404040' size_1280x1282.png
"$convert" -size 1281x1281 xc:'#404040' size_1281x1281.png
# The same above the bound in a kind the thumbnail cache does not hold: its fit frame is always decoded.
"$convert" -size 1281x1281 xc:'#404040' size_1281x1281.ppm
# A camera-like JPEG: red, turned by its orientation tag, carrying a small blue thumbnail in its EXIF
# block, as the shell's fast extraction finds it.
"$convert" -size 160x120 xc:'#2040c0' -quality 85 thumb_part.jpg
"$convert" -size 640x480 xc:'#c02020' -quality 85 with_thumbnail.jpg
exiftool -q -q -overwrite_original "-ThumbnailImage<=thumb_part.jpg" -Orientation#=6 with_thumbnail.jpg
rm -f thumb_part.jpg
