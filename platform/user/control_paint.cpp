// The drawing the controls share: fills, edges, focus dots, icons, text and
// the raised faces and arrows of buttons and scroll bars.
#include "platform/user/control_paint.h"

#include <algorithm>

#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"
#include "platform/user/window_record.h"

namespace user {

namespace {

// The device rectangle of a logical one, cut to what the context may draw on.
bool DeviceArea(DeviceContext& context, const RECT& rect, int* left, int* top, int* right, int* bottom)
{
    // The four results are left unset on this path, so callers must test the return value before
    // they use them.
    if (!context.surface) return false;
    *left = std::max({rect.left + context.origin.x, static_cast<int>(context.clip.left), 0});
    *top = std::max({rect.top + context.origin.y, static_cast<int>(context.clip.top), 0});
    *right = std::min({rect.right + context.origin.x, static_cast<int>(context.clip.right), context.surface->width});
    *bottom =
        std::min({rect.bottom + context.origin.y, static_cast<int>(context.clip.bottom), context.surface->height});
    // False also when the cut leaves nothing, which spares the callers a check for empty areas.
    return *left < *right && *top < *bottom;
}

// Reads the surface without a null check; both callers return early when the context has none.
bool CanDraw(const DeviceContext& context, int x, int y)
{
    return x >= context.clip.left && x < context.clip.right && y >= context.clip.top && y < context.clip.bottom &&
           x >= 0 && y >= 0 && x < context.surface->width && y < context.surface->height;
}

std::uint32_t Blend(std::uint32_t under, std::uint32_t over, unsigned alpha)
{
    std::uint32_t result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const unsigned a = (over >> shift) & 0xFF;
        const unsigned b = (under >> shift) & 0xFF;
        // Adding 127 rounds to the nearest value instead of down: 1 over 0 at alpha 128 gives (128
        // + 127) / 255 = 1, where plain division would give 0. The top byte of the result stays
        // zero.
        result |= ((a * alpha + b * (255 - alpha) + 127) / 255) << shift;
    }
    return result;
}

Surface& MeasuringSurface()
{
    // Built on the first call and shared by every MeasuringDC. One pixel is enough because
    // measuring draws nothing.
    static Surface surface(1, 1);
    return surface;
}

}  // namespace

// RECT holds 16-bit values while callers add and subtract in int. A sum out of range stops at the
// limit instead of wrapping: 40000 becomes 32767, not -25536.
RECT MakeRect(int left, int top, int right, int bottom)
{
    auto clamp = [](int value) { return static_cast<std::int16_t>(std::clamp(value, -32768, 32767)); };
    return RECT{clamp(left), clamp(top), clamp(right), clamp(bottom)};
}

// Too large an inset gives crossed edges, which DrawEdge tests for; a negative one grows the
// rectangle.
RECT InsetRect(const RECT& rect, int dx, int dy)
{
    return MakeRect(rect.left + dx, rect.top + dy, rect.right - dx, rect.bottom - dy);
}

void FillSolid(HDC dc, const RECT& rect, std::uint32_t pixel)
{
    DeviceContext* context = LookUpDC(dc);
    int left, top, right, bottom;
    if (!context || !DeviceArea(*context, rect, &left, &top, &right, &bottom)) return;
    NoteWritten(*context, left, top, right, bottom);
    for (int y = top; y < bottom; ++y) {
        std::uint32_t* row = context->surface->Row(y);
        std::fill(row + left, row + right, pixel);
    }
}

void FrameSolid(HDC dc, const RECT& rect, std::uint32_t pixel)
{
    DrawEdge(dc, rect, pixel, pixel, 1);
}

// Each turn draws one ring, a pixel further in than the last, and stops once the rectangle is used
// up.
void DrawEdge(HDC dc, const RECT& rect, std::uint32_t topLeft, std::uint32_t bottomRight, int width)
{
    for (int i = 0; i < width; ++i) {
        const RECT r = InsetRect(rect, i, i);
        if (r.right <= r.left || r.bottom <= r.top) return;
        FillSolid(dc, MakeRect(r.left, r.top, r.right, r.top + 1), topLeft);
        FillSolid(dc, MakeRect(r.left, r.top, r.left + 1, r.bottom), topLeft);
        FillSolid(dc, MakeRect(r.left, r.bottom - 1, r.right, r.bottom), bottomRight);
        // Starting one row down leaves the top right pixel in the `topLeft` colour. The bottom
        // left pixel takes `bottomRight`, because the bottom line is drawn after the left one.
        FillSolid(dc, MakeRect(r.right - 1, r.top + 1, r.right, r.bottom), bottomRight);
    }
}

void DrawFocusDots(HDC dc, const RECT& rect)
{
    DeviceContext* context = LookUpDC(dc);
    if (!context || !context->surface || rect.right <= rect.left || rect.bottom <= rect.top) return;
    const int left = rect.left + context->origin.x, top = rect.top + context->origin.y;
    // These are the last pixels inside, unlike the excluded edges of `rect`; hence the + 1 in the
    // call below.
    const int right = rect.right + context->origin.x - 1, bottom = rect.bottom + context->origin.y - 1;
    NoteWritten(*context, left, top, right + 1, bottom + 1);
    auto invert = [&](int x, int y) {
        // Every other pixel, counted along the screen grid, so the dots of
        // neighbouring edges line up at the corners.
        if (((x + y) & 1) == 0 && CanDraw(*context, x, y)) context->surface->Row(y)[x] ^= 0xFFFFFF;
    };
    for (int x = left; x <= right; ++x) {
        invert(x, top);
        // In an outline one pixel high both edges are the same row, and inverting it twice would
        // wipe out the dots. The check on `right` below does the same for one pixel of width.
        if (bottom != top) invert(x, bottom);
    }
    // The corners were already inverted with the top and bottom rows, so the sides leave them out.
    for (int y = top + 1; y < bottom; ++y) {
        invert(left, y);
        if (right != left) invert(right, y);
    }
}

void DrawArgbImage(HDC dc, int x, int y, int width, int height, const std::uint32_t* pixels)
{
    DeviceContext* context = LookUpDC(dc);
    if (!context || !context->surface || !pixels) return;
    // Widened to 64 bits so that the sums cannot overflow. The rectangle is passed uncut, while
    // the loop tests each pixel against the clip.
    NoteWritten(*context, std::int64_t{x} + context->origin.x, std::int64_t{y} + context->origin.y,
                std::int64_t{x} + context->origin.x + width, std::int64_t{y} + context->origin.y + height);
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            const int dx = x + column + context->origin.x, dy = y + row + context->origin.y;
            if (!CanDraw(*context, dx, dy)) continue;
            // Rows follow each other without padding, so `pixels` must hold width * height values.
            const std::uint32_t source = pixels[static_cast<std::size_t>(row) * width + column];
            const unsigned alpha = source >> 24;
            if (alpha == 0) continue;
            std::uint32_t& target = context->surface->Row(dy)[dx];
            // The alpha byte is dropped, since surface pixels are 0x00RRGGBB.
            target = alpha == 255 ? (source & 0xFFFFFF) : Blend(target, source, alpha);
        }
    }
}

void DrawIconImage(HDC dc, int x, int y, const IconImage& icon)
{
    const std::size_t needed = static_cast<std::size_t>(std::max<int>(icon.width, 0)) * std::max<int>(icon.height, 0);
    // An icon with fewer pixels than its size claims is not drawn, as DrawArgbImage would read
    // past the end. Negative sizes count as zero.
    if (icon.pixels.size() < needed) return;
    DrawArgbImage(dc, x, y, icon.width, icon.height, icon.pixels.data());
}

int DrawControlText(HDC dc, HFONT font, LPCSTR text, RECT rect, UINT format, std::uint32_t color)
{
    HGDIOBJ previous = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    // A COLORREF has red in its low byte, the pixel format has it in the high one, so the colour
    // is converted.
    SetTextColor(dc, ColorRefOf(color));
    const int height = DrawText(dc, text ? text : "", -1, &rect, format);
    // Only the font is put back; the background mode and text colour stay changed in the context.
    if (previous) SelectObject(dc, previous);
    return height;
}

RECT MeasureControlText(HFONT font, LPCSTR text, RECT rect, UINT format)
{
    MeasuringDC measuring(font);
    // DT_CALCRECT makes DrawText write the measured size into `rect`, a copy of the caller's,
    // instead of drawing.
    DrawText(measuring.Get(), text ? text : "", -1, &rect, format | DT_CALCRECT);
    return rect;
}

void PaintBorder(HWND window, std::uint32_t pixel)
{
    WindowRecord* record = LookUpWindow(window);
    WindowRecord* top = TopLevelOf(record);
    if (!record || !top || !top->surface || !record->IsChild() || !IsShowing(*record)) return;
    const Insets& insets = record->insets;
    if (insets.left == 0 && insets.top == 0 && insets.right == 0 && insets.bottom == 0) return;
    const WindowRecord* parent = LookUpWindow(record->parent);
    if (!parent) return;
    // The window's own rectangle on the surface, cut to what its parent shows.
    const POINT client = SurfaceOrigin(*record);
    // SurfaceOrigin gives the client area's corner; stepping back by the insets reaches the
    // window's outer corner.
    const POINT origin{static_cast<std::int16_t>(client.x - insets.left),
                       static_cast<std::int16_t>(client.y - insets.top)};
    const RECT whole = MakeRect(origin.x, origin.y, origin.x + record->rcWindow.right - record->rcWindow.left,
                                origin.y + record->rcWindow.bottom - record->rcWindow.top);
    const RECT allowed = VisibleSurfaceRect(*parent);
    RECT clip;
    if (!IntersectRect(&clip, &whole, &allowed)) return;
    // With its origin at the outer corner, the context lets the frame below start at (0, 0).
    HDC dc = CreateSurfaceDC(*top->surface, origin, clip);
    const RECT frame = MakeRect(0, 0, whole.right - whole.left, whole.bottom - whole.top);
    // Each strip is as thick as its inset, so a side without one gets an empty rectangle and
    // FillSolid skips it.
    FillSolid(dc, MakeRect(frame.left, frame.top, frame.right, frame.top + insets.top), pixel);
    FillSolid(dc, MakeRect(frame.left, frame.bottom - insets.bottom, frame.right, frame.bottom), pixel);
    FillSolid(dc, MakeRect(frame.left, frame.top, frame.left + insets.left, frame.bottom), pixel);
    FillSolid(dc, MakeRect(frame.right - insets.right, frame.top, frame.right, frame.bottom), pixel);
    // The written areas belong to the context, so they are copied to the top-level's damage before
    // it is deleted.
    if (const DeviceContext* context = LookUpDC(dc))
        top->damage.insert(top->damage.end(), context->written.begin(), context->written.end());
    DeleteSurfaceDC(dc);
}

ScopedClip::ScopedClip(HDC dc, const RECT& rect) : m_dc(dc)
{
    DeviceContext* context = LookUpDC(dc);
    if (!context) return;
    m_saved = context->clip;
    m_bValid = true;
    const RECT device = MakeRect(rect.left + context->origin.x, rect.top + context->origin.y,
                                 rect.right + context->origin.x, rect.bottom + context->origin.y);
    RECT narrowed;
    // Without overlap the clip becomes empty, so nothing is drawn until the scope ends.
    if (!IntersectRect(&narrowed, &m_saved, &device)) narrowed = RECT{0, 0, 0, 0};
    context->clip = narrowed;
}

ScopedClip::~ScopedClip()
{
    if (!m_bValid) return;
    // The context is looked up again rather than kept as a pointer. Nested scopes on one context
    // must end in reverse order, as each restores the clip it found.
    if (DeviceContext* context = LookUpDC(m_dc)) context->clip = m_saved;
}

MeasuringDC::MeasuringDC(HFONT font)
{
    m_dc = CreateSurfaceDC(MeasuringSurface());
    if (m_dc && font) SelectObject(m_dc, font);
}

MeasuringDC::~MeasuringDC()
{
    if (m_dc) DeleteSurfaceDC(m_dc);
}

namespace {

// Odd, so that the triangle ends in a single pixel: its rows are 7, 5, 3 and 1 wide.
constexpr int kArrowWidth = 7;  // the triangle's base, in pixels

}  // namespace

void PaintRaisedFace(HDC dc, const RECT& rect, bool pushed)
{
    FillSolid(dc, rect, kFaceColor);
    if (pushed) {
        FrameSolid(dc, rect, kShadowColor);
        return;
    }
    DrawEdge(dc, rect, kHighlightColor, kFrameColor, 1);
    // The second ring lies inside the first; its top and left repeat the face colour, so only the
    // shadow at the bottom and right shows.
    DrawEdge(dc, InsetRect(rect, 1, 1), kFaceColor, kShadowColor, 1);
}

void PaintArrow(HDC dc, const RECT& rect, bool pointsUp, bool pushed)
{
    PaintRaisedFace(dc, rect, pushed);
    const int rows = (kArrowWidth + 1) / 2;
    const int shift = pushed ? 1 : 0;
    // Centred, and moved a pixel right and down when pushed. In a 16 by 16 rectangle the triangle
    // starts 4 pixels in and 6 down, or 5 and 7 when pushed.
    const int left = rect.left + (rect.right - rect.left - kArrowWidth) / 2 + shift;
    const int top = rect.top + (rect.bottom - rect.top - rows) / 2 + shift;
    for (int row = 0; row < rows; ++row) {
        // Pointing down the widest row comes first.
        const int inset = pointsUp ? rows - 1 - row : row;
        FillSolid(dc, MakeRect(left + inset, top + row, left + kArrowWidth - inset, top + row + 1), kFrameColor);
    }
}

}  // namespace user
