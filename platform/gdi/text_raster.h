// Putting lines of glyphs onto a context's surface. Internal to GDI.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/gdi/device_rect.h"
#include "platform/gdi/font_face.h"
#include "platform/gdi/surface.h"

namespace gdi {

struct PlacedGlyph {
    const Glyph* glyph = nullptr;  // owned by the face's cache, which never drops one
    bool underlined = false;
};

// One line of text in one face, with its width in pixels (kept wide so that
// no text is long enough to overflow it).
struct GlyphLine {
    std::vector<PlacedGlyph> glyphs;
    std::int64_t width = 0;
};

// The glyphs of `codes` in `face`, none underlined.
GlyphLine LayOutLine(FontFace& face, std::span<const char32_t> codes);

// Draws glyphs that are `width` pixels wide together with the left of their
// cell at device `x` and its top at device `top`, only inside `clip` (device
// coordinates within the surface): in OPAQUE mode the cell of the whole line
// is filled with the background color first, then the glyphs are blended in
// the text color and underlines drawn.
void DrawGlyphLine(DeviceContext& dc, const FontFace& face, std::span<const PlacedGlyph> glyphs, std::int64_t width,
                   std::int64_t x, std::int64_t top, const DeviceRect& clip);

}  // namespace gdi
