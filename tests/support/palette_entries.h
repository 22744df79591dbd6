// The entries a logical palette holds, read straight from GDI's object table:
// the program only hands palettes on, so reading them back is the tests' need.
#pragma once

#include <vector>

#include "platform/gdi/objects.h"

namespace testing_support {

// Empty for a handle that is not a live palette.
inline std::vector<PALETTEENTRY> PaletteEntriesOf(HPALETTE palette)
{
    const auto* object = FindGdiObjectAs<PaletteObject>(palette, GdiKind::Palette);
    return object ? object->entries : std::vector<PALETTEENTRY>{};
}

}  // namespace testing_support
