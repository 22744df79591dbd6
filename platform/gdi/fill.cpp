// Filling rectangles with a solid brush.
#include <algorithm>

#include "platform/gdi/device_rect.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/surface.h"

BOOL FillRect(HDC dc, const RECT* rect, HBRUSH brush)
{
    DeviceContext* context = LookUpDC(dc);
    auto* solid = FindGdiObjectAs<BrushObject>(brush, GdiKind::Brush);
    if (!context || !context->surface || !rect || !solid) return FALSE;

    gdi::DeviceRect target{rect->left + context->origin.x, rect->top + context->origin.y,
                           rect->right + context->origin.x, rect->bottom + context->origin.y};
    gdi::DeviceRect area = gdi::ClipToContext(*context, target);
    if (area.IsEmpty()) return TRUE;  // nothing to fill is not a failure

    NoteWritten(*context, area.left, area.top, area.right, area.bottom);
    const std::uint32_t pixel = PixelFromColorRef(solid->color);
    Surface& surface = *context->surface;
    gdi::BlackPageRelease release(surface.pixels.data(), pixel == 0 ? surface.pixels.size() * sizeof pixel : 0);
    for (auto y = area.top; y < area.bottom; ++y) {
        std::uint32_t* row = surface.Row(static_cast<int>(y));
        // What has that colour already is not written: black that was never
        // drawn over stays pages the surface does not hold.
        if (std::all_of(row + area.left, row + area.right, [pixel](std::uint32_t p) { return p == pixel; })) continue;
        std::fill(row + area.left, row + area.right, pixel);
        release.Add(row + area.left, row + area.right);
    }
    return TRUE;
}
