// Reading Windows DIB files (".bmp", ".dib") into packed DIBs.
#pragma once

#include "dib/packed_dib.h"
#include "formats/picture_problem.h"
#include "platform/bitmap.h"
#include "platform/win16.h"

// TRUE, with the low 16 bits of the picture's width and height in `size`,
// when the file opens and its information header is the 40-byte form;
// FALSE, with `size` untouched, otherwise.
BOOL GetDibFileSize(LPCSTR path, SIZE* size);

// True when the loader takes a file with this information header: the
// 40-byte form, uncompressed, 1, 2, 4, 8 or 24 bits per pixel, no negative
// width or height. The block size is checked by the loader.
bool IsLoadableDibHeader(const BITMAPINFOHEADER& header);

// The picture as a packed DIB (unlocked, owned by the caller), or 0 when the
// file cannot be read as an uncompressed DIB of 1, 2, 4, 8 or 24 bits per
// pixel. `problem`, when given, says why it failed, or EndsInsideData when
// the file ends inside the rows (the block is returned, the missing rows are
// zero), or None.
PackedDib LoadDibFile(LPCSTR path, PictureProblem* problem = nullptr);

// Releases a packed DIB.
void FreeDib(PackedDib dib);
