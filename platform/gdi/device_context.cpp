// Device contexts on pixel surfaces: their table and the stretch mode.
#include <algorithm>

#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"
#include "platform/kernel/handle_table.h"

namespace {

HandleTable<DeviceContext>& Contexts()
{
    static HandleTable<DeviceContext> table;
    return table;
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

int SetStretchBltMode(HDC dc, int mode)
{
    DeviceContext* context = LookUpDC(dc);
    if (!context || mode < BLACKONWHITE || mode > COLORONCOLOR) return 0;
    int previous = context->stretchMode;
    context->stretchMode = mode;
    return previous;
}
