// Reading Windows DIB files (".bmp", ".dib") into packed DIBs.
#pragma once

#include "picture/packed_dib.h"
#include "picture/picture_problem.h"
#include "picture/picture_reader.h"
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
// pixel. `problem`, when given, says why it failed (EndsInsideData when the
// file ends inside the header, the table or the rows), or None.
PackedDib LoadDibFile(LPCSTR path, PictureProblem* problem = nullptr);

// The content test of the picture path: the 40-byte information header at
// offset 14, whatever the first bytes.
bool IsDibContent(const BYTE* head, DWORD length);

// The DIB reader over a file's bytes: the picture with its size, or the size
// alone when the request asks for no more. A file with "BM" whose header
// this reader does not load is refused unmeasured, as the picture library's.
PictureRead ReadDibPicture(CPictureInput& file, const PictureRequest& request);

// Releases a packed DIB.
void FreeDib(PackedDib dib);
