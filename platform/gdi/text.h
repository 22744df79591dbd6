// Text output: fonts, text colors and modes, TextOut, DrawText and the
// measuring functions the dialog controls use. Strings are UTF-8; a byte count
// counts bytes, and bytes that are not valid UTF-8 draw as U+FFFD.
#pragma once

#include "platform/win16.h"

// ---- Fonts ------------------------------------------------------------------

constexpr int LF_FACESIZE = 32;

constexpr int FW_DONTCARE = 0;
constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;

// A logical font. Honoured: the height (negative: character height, that is
// the em square, in pixels; positive: cell height in pixels; 0: the default
// size), the weight, italic and the face name, which is matched to an
// installed face (an unknown name gets the sans-serif face). "MS Sans Serif"
// at a size its bitmap font file has a strike for (8, 10 and 12 points at 96
// dpi) is drawn with that strike, pixel for pixel and in two levels, bold by
// doubling its strokes. The file is sserife.fon in /usr/share/wine/fonts, or
// in the folder QUIRLO_BITMAP_FONT_DIR names; without it the name gets the
// face fontconfig matches. The other fields are kept for callers that fill
// the whole structure and do not change the drawing.
struct LOGFONT {
    std::int16_t lfHeight;
    std::int16_t lfWidth;
    std::int16_t lfEscapement;
    std::int16_t lfOrientation;
    std::int16_t lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    char lfFaceName[LF_FACESIZE];  // need not be terminated when it fills all 32 bytes
};

HFONT CreateFontIndirect(const LOGFONT* logFont);  // null for a null LOGFONT or when no face can be loaded

// Selects a font into a context and returns the font it replaces. A context
// with no font of its own (or whose font was deleted) draws with the default
// font, 8-point "MS Sans Serif", and this returns that font's handle for it,
// so the usual select-draw-reselect pattern works. Null for a bad context or a
// handle that is not a font.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);

// ---- Text state -------------------------------------------------------------

constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

COLORREF SetTextColor(HDC dc, COLORREF color);  // the previous color, CLR_INVALID for a bad context
COLORREF SetBkColor(HDC dc, COLORREF color);    // the previous color, CLR_INVALID for a bad context
int SetBkMode(HDC dc, int mode);                // the previous mode, 0 for a bad context or mode

// ---- Measuring --------------------------------------------------------------

struct TEXTMETRIC {
    std::int16_t tmHeight;  // ascent + descent: the cell height and the line height
    std::int16_t tmAscent;
    std::int16_t tmDescent;
    std::int16_t tmInternalLeading;  // tmHeight less the em height
    std::int16_t tmExternalLeading;  // blank space the face asks for between lines
    std::int16_t tmAveCharWidth;
    std::int16_t tmMaxCharWidth;
    std::int16_t tmWeight;
    BYTE tmItalic;
};

BOOL GetTextMetrics(HDC dc, TEXTMETRIC* metrics);
// Width and height of `count` bytes of text in the context's font; the height
// is the font's cell height. Sizes past 32767 are clamped there.
BOOL GetTextExtentPoint(HDC dc, LPCSTR text, int count, SIZE* size);

// The dialog base units of a font (null: the default font): cx is the average
// width of the 52 letters A-Z and a-z, rounded as (total / 26 + 1) / 2, and cy
// the font's cell height. A dialog unit is cx / 4 pixels across and cy / 8
// pixels down.
SIZE GetDialogBaseUnits(HFONT font);

// ---- Drawing ----------------------------------------------------------------

// Draws `count` bytes of text with the top left of its cell at (x, y) in
// logical coordinates, in the text color; in OPAQUE mode the cell is filled
// with the background color first.
BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int count);

constexpr UINT DT_TOP = 0x0000;
constexpr UINT DT_LEFT = 0x0000;
constexpr UINT DT_CENTER = 0x0001;
constexpr UINT DT_RIGHT = 0x0002;
constexpr UINT DT_VCENTER = 0x0004;  // single lines only
constexpr UINT DT_WORDBREAK = 0x0010;
constexpr UINT DT_SINGLELINE = 0x0020;
constexpr UINT DT_NOCLIP = 0x0100;
constexpr UINT DT_CALCRECT = 0x0400;
constexpr UINT DT_NOPREFIX = 0x0800;

// Draws text formatted in a rectangle (logical coordinates) and returns its
// height, 0 on failure. `count` -1 takes the text up to its terminating zero.
// Without DT_SINGLELINE, "\r\n", "\n" and "\r" start new lines, and with
// DT_WORDBREAK lines are also broken at blanks to fit the rectangle's width (a
// word wider than the rectangle stands on a line of its own). Unless
// DT_NOPREFIX, "&" underlines the character after it and "&&" draws one "&".
// Output is clipped to the rectangle unless DT_NOCLIP. DT_CALCRECT draws
// nothing and sets the rectangle's right and bottom to fit the text.
int DrawText(HDC dc, LPCSTR text, int count, RECT* rect, UINT format);
