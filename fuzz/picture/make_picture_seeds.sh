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
  # A JPEG cut in half with the end marker added, and one whose frame header
  # declares 9000 x 9000 (0x2328) in a few hundred bytes.
  size=$(wc -c < j.jpg)
  { head -c $((size / 2)) j.jpg; printf '\377\331'; } > jcut.jpg
  cp j.jpg jhuge.jpg
  offset=$(LC_ALL=C grep -obUaP '\xff\xc0' j.jpg | head -n 1 | cut -d: -f1)
  [ -n "$offset" ] && printf '\043\050\043\050' | dd of=jhuge.jpg bs=1 seek=$((offset + 5)) conv=notrunc 2>/dev/null
  rm -f src.ppm gray.pgm
fi
if command -v ppmtopcx >/dev/null 2>&1 && command -v pnmtopng >/dev/null 2>&1; then
  convert -size 7x3 xc:navy nv.ppm 2>/dev/null && ppmtopcx nv.ppm > p16.pcx 2>/dev/null
  convert -size 7x3 gradient:black-white -colorspace gray g.pgm 2>/dev/null &&
    pnmtopng -transparent=rgb:00/00/00 g.pgm > t0key.png 2>/dev/null
  rm -f nv.ppm g.pgm
fi
# A 58-byte run-length BMP of 5 x 16,711,679 whose data end at once.
printf 'BM\072\000\000\000\000\000\000\000\072\000\000\000(\000\000\000\005\000\000\000\377\377\376\000\001\000\010\000\001\000\000\000\004\000\000\000\000\000\000\000\000\000\000\000\001\000\000\000\000\000\000\000\377\377\377\000' > rle-huge.bmp
touch made
