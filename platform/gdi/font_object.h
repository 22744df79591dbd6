// Font objects in the GDI object table and the face a context draws with.
// Internal to GDI.
#pragma once

#include <memory>

#include "platform/gdi/font_face.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/surface.h"
#include "platform/gdi/text.h"

namespace gdi {

struct FontObject : GdiObject {
    FontObject(const LOGFONT& font, std::shared_ptr<FontFace> loaded)
        : GdiObject(GdiKind::Font), logFont(font), face(std::move(loaded))
    {
    }
    LOGFONT logFont;
    std::shared_ptr<FontFace> face;  // shared with every font that matched the same face and size
};

// The face of a font handle, the default font's for null or a handle that is
// not a live font; null only when no face can be loaded at all.
FontFace* FaceOfFont(HFONT font);
FontFace* FaceOfContext(const DeviceContext& dc);

}  // namespace gdi
