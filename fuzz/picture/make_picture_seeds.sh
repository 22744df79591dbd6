#!/bin/sh
# Writes one small picture of each format and variant the picture path reads
# into the folder given, for the picture fuzzer to start from. Without the
# tools the corpus stays empty and the fuzzer starts from nothing.
set -u
seeds=$1
mkdir -p "$seeds"
cd "$seeds" || exit 1
if command -v convert >/dev/null 2>&1; then
  convert -size 9x5 gradient:red-blue src.ppm
  convert -size 9x5 gradient:white-black -colorspace gray gray.pgm
  convert src.ppm -colors 16 -type Palette -compress None BMP3:b4.bmp
  convert src.ppm -colors 40 -type Palette -compress None BMP3:b8.bmp
  convert src.ppm -colors 16 -type Palette -compress RLE BMP3:rle8.bmp
  convert src.ppm BMP3:b24.bmp
  convert src.ppm v5.bmp
  convert src.ppm BMP2:os2.bmp
  convert src.ppm -define bmp:subtype=RGB565 b565.bmp
  convert src.ppm -colors 16 g.gif
  convert src.ppm -interlace GIF gi.gif
  convert src.ppm p24.pcx
  convert src.ppm -colors 16 -type Palette p8.pcx
  convert src.ppm -define png:color-type=2 t2.png
  convert src.ppm -alpha set -channel A -evaluate set 50% t6.png
  convert gray.pgm -define png:color-type=0 -define png:bit-depth=4 t0.png
  convert src.ppm -colors 8 PNG8:t3.png
  convert src.ppm -quality 80 j.jpg
  convert src.ppm -interlace JPEG jp.jpg
  rm -f src.ppm gray.pgm
fi
if command -v ppmtopcx >/dev/null 2>&1 && command -v pnmtopng >/dev/null 2>&1; then
  convert -size 7x3 xc:navy nv.ppm 2>/dev/null && ppmtopcx nv.ppm > p16.pcx 2>/dev/null
  convert -size 7x3 gradient:black-white -colorspace gray g.pgm 2>/dev/null &&
    pnmtopng -transparent=rgb:00/00/00 g.pgm > t0key.png 2>/dev/null
  rm -f nv.ppm g.pgm
fi
touch made
