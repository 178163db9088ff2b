#!/usr/bin/env bash
# make-format-fixtures.sh CONVERT OUT_DIR: one 40 x 30 picture with known pixels in every read-only format a
# Debian tool here writes, and the TIFF kinds beyond the platform's readers.
# known.png: grey (#808080) with a red top-left, a green top-right, a blue bottom-left and a white
# bottom-right 10 x 8 block, so that a picture turned or mirrored shows it. known_mono.pbm: black with a
# white top-left 10 x 8 block and a white 4 x 4 square at (30, 22), for the one-bit formats.
set -euo pipefail
convert="$1"
out="$2"
mkdir -p "$out"
cd "$out"
"$convert" -size 40x30 xc:'#808080' -fill '#ff0000' -draw 'rectangle 0,0 9,7' -fill '#00ff00' \
  -draw 'rectangle 30,0 39,7' -fill '#0000ff' -draw 'rectangle 0,22 9,29' -fill '#ffffff' \
  -draw 'rectangle 30,22 39,29' -depth 8 -type TrueColor known.png
"$convert" known.png -depth 8 known.ppm
"$convert" -size 40x30 xc:black -fill white -draw 'rectangle 0,0 9,7' -draw 'rectangle 30,22 33,25' \
  -depth 1 -type Bilevel known_mono.png
"$convert" known_mono.png known_mono.pbm

# ImageMagick
"$convert" known.png known.psd
# TGA true colour, run-length and colour-mapped, with a top-left origin. (This ImageMagick, given no
# orientation, writes rows top first under a header declaring the bottom-left origin: readers that follow
# the header, netpbm's among them, show those upside down.) netpbm's below have the bottom-left origin.
"$convert" known.png -orient TopLeft -type TrueColor known.tga
"$convert" known.png -orient TopLeft -type TrueColor -compress RLE known_rle.tga
"$convert" known.png -orient TopLeft -type Palette known_mapped.tga
"$convert" known.png -define dds:compression=none known.dds
"$convert" known.png known.hdr
"$convert" known.png known.pfm
"$convert" known.png known.jng
"$convert" known.png known.pict
"$convert" known.png pict:known.pct
"$convert" known.png pict:known.pic
"$convert" known.png sun:known.ras
"$convert" known.png known.sgi
"$convert" known.png sgi:known.rgb
"$convert" known.png sgi:known.rgba
"$convert" known.png -colorspace gray sgi:known.bw
"$convert" known.png known.pcx
"$convert" known_mono.png known_mono.xbm
"$convert" known.png known.xpm
"$convert" known_mono.png wbmp:known_mono.wap
"$convert" known_mono.png wbmp:known_mono.wbm
"$convert" known.png -compress none known_ascii.ppm
"$convert" known.png -colorspace gray known.pgm
# netpbm
pbmtowbmp known_mono.pbm >known_mono.wbmp
pbmtog3 known_mono.pbm >known_mono.g3  # padded to the fax line of 1728
ppmtoilbm known.ppm >known.iff 2>/dev/null
ppmtoilbm known.ppm >known.lbm 2>/dev/null
ppmtopcx -8bit known.ppm >known_netpbm.pcx 2>/dev/null
pnmtosgi known.ppm >known_netpbm.sgi
pnmtorast known.ppm >known_netpbm.ras 2>/dev/null
# Colours in hexadecimal: netpbm's names follow the web's "Gray" (128), XPM readers X11's (190).
ppmtoxpm -hexonly known.ppm >known_netpbm.xpm 2>/dev/null
ppmtotga -rgb known.ppm >known_netpbm_rle.tga 2>/dev/null
ppmtotga -rgb -norle known.ppm >known_netpbm.tga 2>/dev/null
ppmtotga -cmap known.ppm >known_netpbm_mapped.tga 2>/dev/null
pbmtoxbm known_mono.pbm >known_netpbm.xbm
# OpenJPEG, libwebp and jxrlib
# Three resolution levels: the default six need a picture of at least 32 x 32.
opj_compress -n 3 -i known.ppm -o known.jp2 >/dev/null
opj_compress -n 3 -i known.ppm -o known.j2k >/dev/null
cp known.j2k known.j2c
cwebp -quiet -lossless known.png -o known.webp
# jxrlib's encoder, from a BMP (where it takes 8-bit BGR): lossless, the same bytes under the format's two
# older extensions, and lossy.
"$convert" known.png -type TrueColor bmp3:known_jxr.bmp
JxrEncApp -i known_jxr.bmp -o known.jxr -q 1 >/dev/null
cp known.jxr known.wdp
cp known.jxr known.hdp
JxrEncApp -i known_jxr.bmp -o known_lossy.jxr -q 0.6 >/dev/null
rm known_jxr.bmp

# TIFF kinds the platform's readers leave to the library, written by libtiff's tools.
"$convert" known.png -type TrueColor -define quantum:format=floating-point -depth 32 float.tif
tiffcp -c zip:3 float.tif tiff_float_predictor.tif
tiffcp -c sgilog float.tif tiff_logluv.tif
"$convert" known.png -type TrueColor -depth 8 -compress none known_rgb.tif
tiffcp -t -w 16 -l 16 -c jpeg:95 known_rgb.tif tiff_tiled_jpeg.tif
# Grey and alpha, two samples: the left half opaque, the right half transparent.
"$convert" known.png -colorspace gray \( -size 40x30 xc:white -fill black -draw 'rectangle 20,0 39,29' \) \
  -alpha off -compose CopyOpacity -composite -depth 8 -compress none grey_alpha.tif
tiffcp -c lzw grey_alpha.tif tiff_grey_alpha.tif
rm -f float.tif grey_alpha.tif known_rgb.tif

# Old-style JPEG in TIFF (compression 6), which no tool writes any more: built here after the TIFF 6.0
# description of it, a whole baseline JPEG stream named by JPEGInterchangeFormat and used as the one strip.
le16() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $(($1 >> 8 & 255)))"; }
le32() { le16 $(($1 & 65535)); le16 $(($1 >> 16)); }
entry() { le16 "$1"; le16 "$2"; le32 "$3"; if (($2 == 3 && $3 == 1)); then le16 "$4"; le16 0; else le32 "$4"; fi; }
"$convert" known.png -type TrueColor -sampling-factor 1x1 -quality 95 ojpeg_stream.jpg
jpeg_size=$(stat -c %s ojpeg_stream.jpg)
entries=13
bits_at=$((8 + 2 + entries * 12 + 4))
jpeg_at=$((bits_at + 6))
{
  printf 'II*\0'; le32 8; le16 $entries
  entry 256 3 1 40; entry 257 3 1 30; entry 258 3 3 $bits_at; entry 259 3 1 6; entry 262 3 1 6
  entry 273 4 1 $jpeg_at; entry 277 3 1 3; entry 278 3 1 30; entry 279 4 1 "$jpeg_size"
  entry 512 3 1 1; entry 513 4 1 $jpeg_at; entry 514 4 1 "$jpeg_size"
  le16 530; le16 3; le32 2; le16 1; le16 1  # YCbCrSubSampling 1, 1: the stream is 4:4:4
  le32 0
  le16 8; le16 8; le16 8
  cat ojpeg_stream.jpg
} >tiff_old_jpeg.tif
rm -f ojpeg_stream.jpg

# Camera raw as DNG, made with libtiff's tools: the raw data in a 16-bit linear-raw picture holding known.png
# mirrored left to right, so a developed picture and the preview (known.png itself) tell apart.
"$convert" known.png -flop -type TrueColor -depth 16 -compress none raw_data.tif
"$convert" known.png -type TrueColor -depth 8 -compress none preview_full.tif
"$convert" known.png -resize 20x15 -type TrueColor -depth 8 -compress none preview_small.tif
as_dng() { # out: first directory the preview (when there is one), then the raw data
  tiffset -s 50706 1 4 0 0 "$1"
  local raw_dir=$(($(tiffinfo "$1" 2>/dev/null | grep -c 'TIFF Directory') - 1))
  ((raw_dir == 0)) || tiffset -s 254 1 "$1"
  tiffset -d "$raw_dir" -s 262 34892 "$1"
}
tiffcp preview_full.tif raw_data.tif raw_full_preview.dng && as_dng raw_full_preview.dng
tiffcp preview_small.tif raw_data.tif raw_small_preview.dng && as_dng raw_small_preview.dng
tiffcp raw_data.tif raw_no_preview.dng && as_dng raw_no_preview.dng
# The full-size preview as a camera stores it, a whole JPEG stream (the old-style JPEG layout above), in
# the first directory of a DNG laid out here; the second holds the raw data, little-endian.
"$convert" known.png -type TrueColor -sampling-factor 1x1 -quality 95 preview.jpg
"$convert" known.png -flop -depth 16 -endian LSB rgb:raw.bin
jpeg_size=$(stat -c %s preview.jpg)
jpeg_at=344 raw_at=$((344 + jpeg_size + jpeg_size % 2))
{
  printf 'II*\0'; le32 8; le16 15
  entry 254 4 1 1; entry 256 3 1 40; entry 257 3 1 30; entry 258 3 3 194; entry 259 3 1 6; entry 262 3 1 6
  entry 273 4 1 $jpeg_at; entry 277 3 1 3; entry 278 3 1 30; entry 279 4 1 "$jpeg_size"; entry 512 3 1 1
  entry 513 4 1 $jpeg_at; entry 514 4 1 "$jpeg_size"; le16 530; le16 3; le32 2; le16 1; le16 1
  le16 50706; le16 1; le32 4; printf '\x01\x04\0\0'  # DNGVersion 1.4
  le32 200                                               # the raw data's directory
  le16 8; le16 8; le16 8
  le16 11
  entry 254 4 1 0; entry 256 3 1 40; entry 257 3 1 30; entry 258 3 3 338; entry 259 3 1 1; entry 262 3 1 34892
  entry 273 4 1 $raw_at; entry 277 3 1 3; entry 278 3 1 30; entry 279 4 1 7200; entry 284 3 1 1
  le32 0
  le16 16; le16 16; le16 16
  cat preview.jpg
  ((jpeg_size % 2 == 0)) || printf '\0'
  cat raw.bin
} >raw_jpeg_preview.dng
rm -f raw_data.tif preview_full.tif preview_small.tif preview.jpg raw.bin

# Files no decoder takes: text behind picture extensions, an empty file, a colour-mapped run-length TGA cut
# short inside its colour map (once freed twice by the library's reader).
for ext in pcx g3 dng; do echo 'not a picture' >"text.$ext"; done
: >empty.tga
printf '\xcc\x01\x09\x00\x00\x05\x00\x18\x00\x00\x00\x00\x40\x00\x30\x00\x08\xdb\x00\x00\x47\x80\x80' \
  >truncated_rle.tga
# A WBMP cut after its header's first octets, the second saying an extension header follows (once read
# without end by the library's reader).
printf '\x00\x80' >cut_extension.wbmp
# The lossy JPEG XR picture damaged as the fuzz driver once did: 57 bytes of its coded data repeated inside
# its image header, which left the decoder without its buffers to write to.
{ head -c 149 known_lossy.jxr; tail -c +280 known_lossy.jxr | head -c 57; tail -c +150 known_lossy.jxr; } >damaged.jxr

# OpenEXR, which no tool here writes: known.png in linear light (mid-grey 128 is 0.21586), built after the
# file layout OpenEXR documents: magic and version, the required header attributes, one offset per
# scanline, and uncompressed 32-bit float scanlines with their channels in name order (B, G, R).
f32() { case $1 in 1) printf '\x00\x00\x80\x3f' ;; 0) printf '\0\0\0\0' ;; g) printf '\x89\x0a\x5d\x3e' ;; esac; }
le64() { le32 "$1"; le32 0; }
attribute() { printf '%s\0%s\0' "$1" "$2"; le32 "$3"; } # name, type, size; the value follows
channel() { printf '%s\0' "$1"; le32 2; printf '\0\0\0\0'; le32 1; le32 1; } # FLOAT, sampled 1 x 1
# The known picture's channel value at (x, y): 1, 0 or g (mid-grey).
sample() {
  local x=$1 y=$2 c=$3 rgb
  if ((y < 8 && x < 10)); then rgb=100; elif ((y < 8 && x >= 30)); then rgb=010
  elif ((y >= 22 && x < 10)); then rgb=001; elif ((y >= 22 && x >= 30)); then rgb=111; else rgb=ggg; fi
  echo "${rgb:c:1}"
}
{
  printf '\x76\x2f\x31\x01\x02\0\0\0'
  attribute channels chlist 55; channel B; channel G; channel R; printf '\0'
  attribute compression compression 1; printf '\0'
  attribute dataWindow box2i 16; le32 0; le32 0; le32 39; le32 29
  attribute displayWindow box2i 16; le32 0; le32 0; le32 39; le32 29
  attribute lineOrder lineOrder 1; printf '\0'
  attribute pixelAspectRatio float 4; f32 1
  attribute screenWindowCenter v2f 8; f32 0; f32 0
  attribute screenWindowWidth float 4; f32 1
  printf '\0'
} >known.exr
header_size=$(stat -c %s known.exr)
line_size=$((8 + 3 * 40 * 4))
{
  for ((y = 0; y < 30; ++y)); do le64 $((header_size + 30 * 8 + y * line_size)); done
  for ((y = 0; y < 30; ++y)); do
    le32 $y; le32 $((3 * 40 * 4))
    for c in 2 1 0; do for ((x = 0; x < 40; ++x)); do f32 "$(sample $x $y $c)"; done; done
  done
} >>known.exr

# Two more kinds no tool here writes, laid out after their descriptions, each white in its top-left corner
# and black elsewhere:
# Dr. Halo CUT: width, height, a reserved word, then per row its byte count and run-length packets (a set
# top bit: a run of the next byte; a zero ends the row). Without a palette file, values read as grey.
{
  le16 40; le16 30; le16 0
  for ((y = 0; y < 30; ++y)); do
    if ((y < 8)); then le16 5; printf '\x8a\xff\x9e\0\0'; else le16 3; printf '\xa8\0\0'; fi
  done
} >known_mono.cut
# Koala Painter (C64 multicolour, 160 x 200 double-wide pixels): load address 0x6000, 8000 bytes of 8 x 8
# cells with four 2-bit pixels a byte, 1000 bytes of colours 1 and 2, 1000 of colour 3, the background.
# The first cell's pixels are colour 1, white (C64 colour 1); the rest are the black background.
{
  printf '\0\x60'; printf '\x55%.0s' 1 2 3 4 5 6 7 8; head -c 7992 /dev/zero
  printf '\x10'; head -c 999 /dev/zero; head -c 1000 /dev/zero; printf '\0'
} >known_mono.koa
