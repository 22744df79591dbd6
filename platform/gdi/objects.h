// The table of GDI objects. Every brush, palette and font lives here behind
// one handle type and is told apart by its kind, so a handle of the wrong
// kind (or a deleted one) is refused instead of misused.
#pragma once

#include <memory>
#include <vector>

#include "platform/bitmap.h"
#include "platform/win16.h"

enum class GdiKind { Brush, Palette, Font };

struct GdiObject {
    explicit GdiObject(GdiKind k) : kind(k) {}
    virtual ~GdiObject() = default;
    const GdiKind kind;
};

struct BrushObject : GdiObject {
    explicit BrushObject(COLORREF c) : GdiObject(GdiKind::Brush), color(c) {}
    COLORREF color;
};

struct PaletteObject : GdiObject {
    PaletteObject() : GdiObject(GdiKind::Palette) {}
    std::vector<PALETTEENTRY> entries;
};

HGDIOBJ AddGdiObject(std::unique_ptr<GdiObject> object);
GdiObject* FindGdiObject(HGDIOBJ handle);
bool RemoveGdiObject(HGDIOBJ handle);

template <typename Object>
Object* FindGdiObjectAs(HGDIOBJ handle, GdiKind kind)
{
    GdiObject* object = FindGdiObject(handle);
    return object && object->kind == kind ? static_cast<Object*>(object) : nullptr;
}
