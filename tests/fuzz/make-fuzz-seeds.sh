#!/usr/bin/env bash
# make-fuzz-seeds.sh CONVERT OUT_DIR: small valid files of every kind the fuzz driver mutates: one picture
# per container and variant the decoders read (with shooting information and a thumbnail in the JPEG, an
# animation in the GIF, several pages in the TIFF), and the layouts the toolkit parses.
set -euo pipefail
convert="$1"
out="$2"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
mkdir -p "$out"
cd "$out"
"$convert" -size 24x16 gradient:'#d04020-#2040d0' -fill '#20c040' -draw 'rectangle 4,4 11,9' base.png
"$convert" base.png -quality 85 jpeg.jpg
exiftool -q -q -overwrite_original -Make=Fuzz -Model=Seed -ISO=200 -FNumber=2.8 -ExposureTime=1/250 \
  -Orientation#=6 -GPSLatitude=48.8584 -GPSLatitudeRef=N -GPSLongitude=2.2945 -GPSLongitudeRef=E \
  "-DateTimeOriginal=2024:05:03 14:07:09" "-ThumbnailImage<=jpeg.jpg" jpeg.jpg
"$convert" base.png -interlace JPEG -sampling-factor 1x1 jpeg_progressive.jpg
"$convert" base.png png_rgb.png
"$convert" base.png -alpha set -channel A -evaluate set 50% +channel png_alpha.png
"$convert" base.png -colors 8 png_palette.png
"$convert" -delay 10 base.png -flop base.png -flip base.png -loop 0 gif_animated.gif
"$convert" base.png bmp.bmp
"$convert" base.png -compress LZW tiff_lzw.tif
"$convert" base.png base.png -flop -compress Zip tiff_pages.tif
"$convert" base.png -define icon:auto-resize=16,24 icon.ico
"$convert" base.png webp.webp
"$convert" base.png bmp3:jxr_source.bmp
JxrEncApp -i jxr_source.bmp -o jxr.jxr -q 0.7 >/dev/null
rm jxr_source.bmp
"$convert" base.png -orient TopLeft tga.tga
"$convert" base.png ppm.ppm
"$convert" base.png -colorspace gray pgm.pgm
cp "$here"/../../resources/layouts/*.xml .
rm base.png
