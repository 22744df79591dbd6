// Device contexts on pixel surfaces: their table and the stretch mode.
#include <algorithm>

#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_state.h"
#include "platform/gdi/surface.h"
#include "platform/kernel/handle_table.h"

namespace {

HandleTable<DeviceContext>& Contexts()
{
    return gdi::CurrentState().contexts;
}

std::int16_t ClampCoordinate(int value, int high)
{
    return static_cast<std::int16_t>(std::clamp(value, 0, std::min(high, 0x7FFF)));
}

}  // namespace

HDC CreateSurfaceDC(Surface& surface, POINT origin, const RECT& clip)
{
    auto dc = std::make_unique<DeviceContext>();
    dc->surface = &surface;
    dc->origin = origin;
    // Cut the clip rectangle to the surface so drawing never has to look at
    // the surface size again; an inverted rectangle becomes an empty one.
    dc->clip.left = ClampCoordinate(clip.left, surface.width);
    dc->clip.top = ClampCoordinate(clip.top, surface.height);
    dc->clip.right = std::max(dc->clip.left, ClampCoordinate(clip.right, surface.width));
    dc->clip.bottom = std::max(dc->clip.top, ClampCoordinate(clip.bottom, surface.height));
    return ToHandle<HDC>(Contexts().Add(std::move(dc)));
}

HDC CreateSurfaceDC(Surface& surface)
{
    RECT whole{0, 0, ClampCoordinate(surface.width, surface.width), ClampCoordinate(surface.height, surface.height)};
    return CreateSurfaceDC(surface, POINT{0, 0}, whole);
}

BOOL DeleteSurfaceDC(HDC dc)
{
    return Contexts().Remove(HandleValue(dc)) ? TRUE : FALSE;
}

DeviceContext* LookUpDC(HDC dc)
{
    return Contexts().Find(HandleValue(dc));
}

namespace {

// Whatever writes over a kept picture's shared copy ends it: the display
// must take those pixels from the surface again.
void EndSharedCopyUnder(Surface& surface, const RECT& area)
{
    RECT meet;
    if (surface.sharedCopy.pages && IntersectRect(&meet, &surface.sharedCopy.area, &area))
        surface.sharedCopy = kernel::SharedCopy();
}

}  // namespace

void NoteWritten(DeviceContext& context, std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom)
{
    // The clip lies within the surface, and so within 16-bit coordinates.
    const RECT& clip = context.clip;
    left = std::max<std::int64_t>(left, clip.left);
    top = std::max<std::int64_t>(top, clip.top);
    right = std::min<std::int64_t>(right, clip.right);
    bottom = std::min<std::int64_t>(bottom, clip.bottom);
    if (right <= left || bottom <= top) return;
    const RECT area{static_cast<std::int16_t>(left), static_cast<std::int16_t>(top), static_cast<std::int16_t>(right),
                    static_cast<std::int16_t>(bottom)};
    if (context.surface) {
        EndSharedCopyUnder(*context.surface, area);
        context.surface->blackPages.NoteWritten(context.surface->Rows(), area);
    }
    std::vector<RECT>& written = context.written;
    for (const RECT& known : written)
        if (known.left <= area.left && known.top <= area.top && known.right >= area.right &&
            known.bottom >= area.bottom)
            return;
    // A paint of a whole dialog writes hundreds of small pieces; past this
    // many, showing their bounding box costs less than showing each.
    constexpr std::size_t kMostRectangles = 32;
    if (written.size() < kMostRectangles) {
        written.push_back(area);
        return;
    }
    RECT bounds = area;
    for (const RECT& known : written)
        UnionRect(&bounds, &bounds, &known);
    written.assign(1, bounds);
}

void EndSurfacePaint(Surface& surface)
{
    surface.blackPages.EndPaint(surface.Rows());
}

int SetStretchBltMode(HDC dc, int mode)
{
    DeviceContext* context = LookUpDC(dc);
    if (!context || mode < BLACKONWHITE || mode > COLORONCOLOR) return 0;
    int previous = context->stretchMode;
    context->stretchMode = mode;
    return previous;
}
