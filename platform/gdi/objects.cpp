// The one table of GDI objects: brushes, palettes and fonts. Deleting goes
// through the object's virtual destructor, so a font frees its face the same
// way a brush frees nothing.
#include "platform/gdi/objects.h"

#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_state.h"
#include "platform/gdi/surface.h"
#include "platform/kernel/handle_table.h"

namespace {

HandleTable<GdiObject>& Objects()
{
    return gdi::CurrentState().objects;
}

}  // namespace

HGDIOBJ AddGdiObject(std::unique_ptr<GdiObject> object)
{
    if (!object) return nullptr;
    return ToHandle<HGDIOBJ>(Objects().Add(std::move(object)));
}

GdiObject* FindGdiObject(HGDIOBJ handle)
{
    return Objects().Find(HandleValue(handle));
}

bool RemoveGdiObject(HGDIOBJ handle)
{
    return Objects().Remove(HandleValue(handle));
}

std::size_t GdiObjectCount()
{
    return Objects().Count();
}

HBRUSH CreateSolidBrush(COLORREF color)
{
    return AddGdiObject(std::make_unique<BrushObject>(color));
}

// A context that still has the object selected keeps a dead handle; the table
// recognises it as dead, so later use of it fails cleanly.
BOOL DeleteObject(HGDIOBJ object)
{
    return RemoveGdiObject(object) ? TRUE : FALSE;
}
