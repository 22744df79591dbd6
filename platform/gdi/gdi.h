// GDI: device contexts on 32-bit pixel surfaces, brushes, palettes, DIB
// output and text. These are the operations the application calls.
#pragma once

#include "platform/bitmap.h"
#include "platform/win16.h"

// ---- Objects ----------------------------------------------------------------

HBRUSH CreateSolidBrush(COLORREF color);
BOOL DeleteObject(HGDIOBJ object);

// ---- Rectangles -------------------------------------------------------------

BOOL FillRect(HDC dc, const RECT* rect, HBRUSH brush);  // right and bottom excluded
void OffsetRect(RECT* rect, int dx, int dy);
BOOL IntersectRect(RECT* result, const RECT* a, const RECT* b);  // FALSE (and empty) when they do not meet
BOOL UnionRect(RECT* result, const RECT* a, const RECT* b);
BOOL IsRectEmpty(const RECT* rect);
BOOL PtInRect(const RECT* rect, POINT point);

// ---- Palettes ---------------------------------------------------------------

HPALETTE CreatePalette(const LOGPALETTE* palette);
HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL forceBackground);  // the palette it replaces
UINT RealizePalette(HDC dc);  // entries mapped: always 0 on our true-color surfaces

// ---- DIB output -------------------------------------------------------------

constexpr UINT DIB_RGB_COLORS = 0;
constexpr DWORD SRCCOPY = 0x00CC0020;

constexpr int BLACKONWHITE = 1;
constexpr int WHITEONBLACK = 2;
constexpr int COLORONCOLOR = 3;

int SetStretchBltMode(HDC dc, int mode);  // the previous mode, 0 on failure

// Both return the number of scan lines drawn, 0 on failure.
int SetDIBitsToDevice(HDC dc, int destX, int destY, int width, int height, int srcX, int srcY, UINT startScan,
                      UINT scanLines, const void* bits, const BITMAPINFO* info, UINT colorUse);
int StretchDIBits(HDC dc, int destX, int destY, int destWidth, int destHeight, int srcX, int srcY, int srcWidth,
                  int srcHeight, const void* bits, const BITMAPINFO* info, UINT colorUse, DWORD rop);
