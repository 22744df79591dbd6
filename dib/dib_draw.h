// Drawing packed DIBs with a palette built from their own color table.
#pragma once

#include <cstdint>

#include "picture/packed_dib.h"
#include "platform/afx/gdi_objects.h"
#include "platform/win16.h"

// Builds a logical palette from the DIB's color table and attaches it to
// `palette`; TRUE when the palette exists afterwards.
BOOL BuildDibPalette(PackedDib dib, CPalette* palette);

// Copies (same size) or stretches the source rectangle of the picture (its
// origin at the top-left pixel) into the destination rectangle; with
// `palette` (may be null) selected meanwhile. The number of scan lines the
// drawing call reports, 0 on failure.
int PaintDibRect(HDC dc, const RECT& dest, PackedDib dib, const RECT& src, CPalette* palette);

// Draws the whole picture into (x, y, x + cx, y + cy) with its own palette.
void DrawPackedDib(HDC dc, PackedDib dib, std::int16_t x, std::int16_t y, std::int16_t cx, std::int16_t cy);

// Loads a DIB file and draws it; the new packed DIB (the caller owns it), or
// 0 when the file cannot be loaded and nothing was drawn.
PackedDib LoadAndDrawDib(HDC dc, LPCSTR path, std::int16_t x, std::int16_t y, std::int16_t cx, std::int16_t cy);
