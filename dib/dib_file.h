// Reading Windows DIB files (".bmp", ".dib") into packed DIBs.
#pragma once

#include "dib/packed_dib.h"
#include "platform/win16.h"

// TRUE, with the low 16 bits of the picture's width and height in `size`,
// when the file opens and its information header is the 40-byte form;
// FALSE, with `size` untouched, otherwise.
BOOL GetDibFileSize(LPCSTR path, SIZE* size);

// The picture as a packed DIB (unlocked, owned by the caller), or 0 when the
// file cannot be read as an uncompressed DIB of 1 to 8 or 24 bits per pixel.
PackedDib LoadDibFile(LPCSTR path);

// Releases a packed DIB.
void FreeDib(PackedDib dib);
