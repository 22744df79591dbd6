// Drawing the controls in the platform's flat 16-colour look: the colours,
// solid fills and 3D edges, the dotted focus rectangle, icons and text.
// Everything draws through a device context, inside its clip rectangle.
// Internal to USER.
#pragma once

#include <cstdint>

#include "platform/gdi/text.h"
#include "platform/user/resource_types.h"
#include "platform/win16.h"

namespace user {

// 0x00RRGGBB.
constexpr std::uint32_t kFaceColor = 0xC0C0C0;
constexpr std::uint32_t kShadowColor = 0x808080;
constexpr std::uint32_t kHighlightColor = 0xFFFFFF;
constexpr std::uint32_t kFrameColor = 0x000000;
constexpr std::uint32_t kTextColor = 0x000000;
constexpr std::uint32_t kGrayTextColor = 0x808080;
constexpr std::uint32_t kFieldColor = 0xFFFFFF;
constexpr std::uint32_t kSelectionColor = 0x000080;
constexpr std::uint32_t kSelectedTextColor = 0xFFFFFF;

constexpr COLORREF ColorRefOf(std::uint32_t pixel)
{
    return RGB(static_cast<BYTE>(pixel >> 16), static_cast<BYTE>(pixel >> 8), static_cast<BYTE>(pixel));
}

// A rectangle in the context's logical coordinates, right and bottom excluded.
void FillSolid(HDC dc, const RECT& rect, std::uint32_t pixel);
// A one-pixel frame just inside the rectangle.
void FrameSolid(HDC dc, const RECT& rect, std::uint32_t pixel);
// `width` pixels of `topLeft` along the top and left inside the rectangle,
// and of `bottomRight` along the bottom and right.
void DrawEdge(HDC dc, const RECT& rect, std::uint32_t topLeft, std::uint32_t bottomRight, int width = 1);
// The focus rectangle: every other pixel of its outline inverted.
void DrawFocusDots(HDC dc, const RECT& rect);
// Draws the icon with its top left at (x, y), blended over what is there.
void DrawIconImage(HDC dc, int x, int y, const IconImage& icon);
// A 32-bit ARGB image of a size, in the icon's layout, drawn the same way.
void DrawArgbImage(HDC dc, int x, int y, int width, int height, const std::uint32_t* pixels);

// The one-pixel border of a window with WS_BORDER, which lies outside its
// client area, drawn onto its top-level's surface (what the platform does
// with the window's non-client area).
void PaintBorder(HWND window, std::uint32_t pixel);

RECT InsetRect(const RECT& rect, int dx, int dy);
RECT MakeRect(int left, int top, int right, int bottom);

// Text on a transparent background in `font` and `color`, as DrawText formats it.
int DrawControlText(HDC dc, HFONT font, LPCSTR text, RECT rect, UINT format, std::uint32_t color);
// The rectangle DrawText would fill, with its top left at the rectangle's.
RECT MeasureControlText(HFONT font, LPCSTR text, RECT rect, UINT format);

// Narrows a context's clip rectangle to a logical rectangle while it lives.
class ScopedClip {
public:
    ScopedClip(HDC dc, const RECT& rect);
    ~ScopedClip();
    ScopedClip(const ScopedClip&) = delete;
    ScopedClip& operator=(const ScopedClip&) = delete;

private:
    HDC m_dc;
    RECT m_saved{0, 0, 0, 0};
    bool m_bValid = false;
};

// A context for measuring text in a font, outside of any painting.
class MeasuringDC {
public:
    explicit MeasuringDC(HFONT font);
    ~MeasuringDC();
    MeasuringDC(const MeasuringDC&) = delete;
    MeasuringDC& operator=(const MeasuringDC&) = delete;
    HDC Get() const { return m_dc; }

private:
    HDC m_dc = nullptr;
};

// The width of a scroll bar, the height of its arrow buttons, and the width
// of a drop-down list's button.
constexpr int kScrollBarWidth = 16;

// A raised button face with the platform's bevel, pushed in or not, and the
// black triangle of a drop-down or scroll arrow inside a rectangle.
void PaintRaisedFace(HDC dc, const RECT& rect, bool pushed);
void PaintArrow(HDC dc, const RECT& rect, bool pointsUp, bool pushed);

}  // namespace user
