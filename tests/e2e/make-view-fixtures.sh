#!/usr/bin/env bash
# make-view-fixtures.sh CONVERT OUT_DIR: the pictures the end-to-end tests open in the real viewer.
set -euo pipefail
convert="$1"
out="$2"
mkdir -p "$out/pages"
cd "$out"
# Square, so a wide view shows canvas beside it; a vertical ramp, so moving it changes what the middle shows.
"$convert" -size 1200x1200 gradient:'#2060c0'-'#c0a020' -quality 92 photo.jpg
# 24 megapixels without an embedded thumbnail: its fit frame takes a moment.
"$convert" -size 6000x4000 gradient:'#204080'-'#80c040' -quality 90 big.jpg
# 24 megapixels of grain, progressive: its fit frame takes long enough, even made ahead of the window,
# for the loading sprite to show first.
"$convert" -size 6000x4000 gradient:'#204080'-'#80c040' -attenuate 0.4 +noise Gaussian -interlace JPEG -quality 92 \
  slow.jpg
# A 12-megapixel photo for the resize dialog.
"$convert" -size 4000x3000 gradient:'#c04020'-'#2080c0' -quality 90 photo_12mp.jpg
# Three pages whose names sort differently as text and as numbers.
"$convert" -size 400x300 xc:'#c03030' pages/p1.png
"$convert" -size 400x300 xc:'#30c030' pages/p2.png
"$convert" -size 400x300 xc:'#3030c0' pages/p10.png
# Green on the left, transparent on the right.
"$convert" -size 400x300 xc:none -fill '#30c030' -draw 'rectangle 0,0 199,299' half_clear.png
# Mid grey, which every one-click enhancement but sharpening changes in the middle.
"$convert" -size 400x300 xc:'#808080' grey.png
# A camera's photo with its shooting information and the place it was taken.
"$convert" -size 1200x800 gradient:'#305070'-'#d0b080' -density 300 -units PixelsPerInch -quality 92 camera_gps.jpg
exiftool -q -q -overwrite_original -Make=Kestrel "-Model=K-7 Mark II" "-LensModel=K 24-70mm f/2.8" -FNumber=2.8 \
  -ExposureTime=1/125 -ISO=800 -FocalLength=35 -MeteringMode#=5 -EXIF:Flash#=25 -WhiteBalance#=1 \
  -ExposureProgram#=2 "-DateTimeOriginal=2021:10:02 17:45:30" -GPSLatitude=31.25 -GPSLatitudeRef=N \
  -GPSLongitude=121.5 -GPSLongitudeRef=E camera_gps.jpg
# A JPEG in name only.
printf '\xff\xd8\xff\xe0 this is not a picture at all' > broken.jpg
# A camera's portrait and landscape shots as stored: upright, the 300 x 200 picture is blue with a red
# top-left corner; orient/{ii,mm}_N.jpg store it so that EXIF orientation N (little- and big-endian
# blocks) shows it upright again.
mkdir -p orient
"$convert" -size 300x200 xc:'#2040a0' -fill '#e02020' -draw 'rectangle 0,0 59,59' orient/upright.png
undo=( "" "" "-flop" "-rotate 180" "-flip" "-transpose" "-rotate 270" "-transverse" "-rotate 90" )
for n in 1 2 3 4 5 6 7 8; do
  for order in ii mm; do
    byte_order=Little-endian
    [[ $order == mm ]] && byte_order=Big-endian
    # shellcheck disable=SC2086
    "$convert" orient/upright.png ${undo[$n]} -quality 95 "orient/${order}_$n.jpg"
    exiftool -q -q -overwrite_original "-ExifByteOrder=$byte_order" "-Orientation#=$n" "orient/${order}_$n.jpg"
  done
done
# An animation of three 400 x 300 frames: red for 200 ms, green for 400 ms, blue for 100 ms, round again.
"$convert" -delay 20 -size 400x300 xc:'#e02020' -delay 40 xc:'#20c020' -delay 10 xc:'#2020e0' -loop 0 anim_rgb.gif
# A long animation of large frames, more than are held at once, so its frames are still being composed
# while it plays: a yellow 2000 x 1500 screen, then magenta squares moving across it every 50 ms.
squares=()
for ((i = 0; i < 80; i++)); do
  squares+=(-page "2000x1500+$((i * 22))+$((i * 15))" -size 200x200 xc:'#e020e0')
done
"$convert" -delay 5 -page 2000x1500+0+0 -size 2000x1500 xc:'#e0e020' "${squares[@]}" -loop 0 anim_long.gif
# The same page as WebP, which only the sibling decoder reads, and as a still GIF.
"$convert" pages/p2.png page.webp
"$convert" pages/p2.png page.gif
