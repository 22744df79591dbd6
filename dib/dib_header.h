// Reading a locked packed DIB of either header form. A header is in the
// Windows form (BITMAPINFOHEADER) when its 32-bit size field is exactly 40;
// every other value is taken as the core form (BITMAPCOREHEADER). The color
// table starts at the low 16 bits of the size field, the rows right after it.
#pragma once

#include "platform/win16.h"

BOOL IsWindowsDibHeader(const void* dib);  // the size field is exactly 40

LONG GetDibWidth(const void* dib);               // biWidth, or bcWidth sign-extended
LONG GetDibHeight(const void* dib);              // biHeight, or bcHeight sign-extended
WORD GetDibColorCount(const void* dib);          // biClrUsed when set, else 2 / 16 / 256 for 1 / 4 / 8 bits, else 0
WORD GetDibColorTableSize(const void* dib);      // count x 4 (Windows form) or x 3 (core form)
const BYTE* GetDibBitsPointer(const void* dib);  // the first pixel row
BYTE* GetDibBitsPointer(void* dib);
