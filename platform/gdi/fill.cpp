// Filling rectangles with a solid brush.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/gdi/device_rect.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/surface.h"
#include "platform/gdi/untouched_pages.h"

namespace {

// Black over a large part of a large surface: its pages that were never
// touched need not be looked at (untouched_pages.h). Smaller fills, as
// each frame makes, are not worth asking the system. What counts is what
// the fill would read, not the rows it spans: a trail's strip a few pixels
// wide spans megabytes of an 8K screen's rows.
gdi::UntouchedPages PagesKnownBlack(Surface& surface, const gdi::DeviceRect& area, std::uint32_t pixel)
{
    const std::size_t readBytes = static_cast<std::size_t>(area.bottom - area.top) *
                                  static_cast<std::size_t>(area.right - area.left) * sizeof pixel;
    if (pixel != 0 || readBytes < gdi::kPagedPixelBytes) return {};
    return gdi::UntouchedPages(surface.Row(static_cast<int>(area.top)) + area.left,
                               surface.Row(static_cast<int>(area.bottom - 1)) + area.right);
}

// Whether every pixel of [from, to) is `pixel`: the first is, and each of
// the others equals the one before it, which the C library's comparison
// tells in wide loads. A trail's rows are often the picture's black
// border, black already, and read whole.
bool AllAre(const std::uint32_t* from, const std::uint32_t* to, std::uint32_t pixel)
{
    return from == to ||
           (*from == pixel && std::memcmp(from, from + 1, static_cast<std::size_t>(to - from - 1) * sizeof pixel) == 0);
}

// Gives [from, to) the colour `pixel` unless it has it all over already;
// whether it did not. Black goes through memset, which fills a short row in
// a few wide stores.
bool PaintRun(std::uint32_t* from, std::uint32_t* to, std::uint32_t pixel)
{
    if (AllAre(from, to, pixel)) return false;
    if (pixel == 0)
        std::memset(from, 0, static_cast<std::size_t>(to - from) * sizeof pixel);
    else
        std::fill(from, to, pixel);
    return true;
}

}  // namespace

BOOL FillRect(HDC dc, const RECT* rect, HBRUSH brush)
{
    DeviceContext* context = LookUpDC(dc);
    auto* solid = FindGdiObjectAs<BrushObject>(brush, GdiKind::Brush);
    if (!context || !context->surface || !rect || !solid) return FALSE;

    gdi::DeviceRect target{rect->left + context->origin.x, rect->top + context->origin.y,
                           rect->right + context->origin.x, rect->bottom + context->origin.y};
    gdi::DeviceRect area = gdi::ClipToContext(*context, target);
    if (area.IsEmpty()) return TRUE;  // nothing to fill is not a failure

    const std::uint32_t pixel = PixelFromColorRef(solid->color);
    Surface& surface = *context->surface;
    const gdi::UntouchedPages knownBlack = PagesKnownBlack(surface, area, pixel);
    const bool askPages = knownBlack.KnowsAny();
    auto changedTop = area.bottom, changedBottom = area.top;
    for (auto y = area.top; y < area.bottom; ++y) {
        std::uint32_t* row = surface.Row(static_cast<int>(y));
        // What has that colour already is not written: black that was never
        // drawn over stays pages the surface does not hold.
        if (askPages && knownBlack.Holds(row + area.left, row + area.right)) continue;
        if (!PaintRun(row + area.left, row + area.right, pixel)) continue;
        changedTop = std::min(changedTop, y);
        changedBottom = y + 1;
    }
    // Only the rows that changed need to reach the screen: the first erase
    // of a black screen sends nothing.
    if (changedTop < changedBottom) NoteWritten(*context, area.left, changedTop, area.right, changedBottom);
    return TRUE;
}
