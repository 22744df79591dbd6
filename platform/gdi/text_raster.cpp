// Blending glyph coverage into surface pixels.
#include "platform/gdi/text_raster.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/gdi/text.h"

namespace gdi {

namespace {

// Coverage is blended in (nearly) linear light: a half-covered edge pixel
// then gives off half the light of the ink and half of the ground, so curves
// and diagonals keep the weight of the straight stems instead of looking dark
// and blotchy. The exponent is a little below the display's 2.2, which keeps
// thin dark strokes on light ground from washing out at small sizes.
constexpr double kBlendGamma = 1.8;
constexpr int kLinearLevels = 4096;

struct GammaTables {
    std::array<std::uint16_t, 256> toLinear{};
    std::array<std::uint8_t, kLinearLevels> fromLinear{};

    GammaTables()
    {
        for (int i = 0; i < 256; ++i)
            toLinear[i] =
                static_cast<std::uint16_t>(std::lround(std::pow(i / 255.0, kBlendGamma) * (kLinearLevels - 1)));
        for (int i = 0; i < kLinearLevels; ++i)
            fromLinear[i] = static_cast<std::uint8_t>(
                std::lround(std::pow(i / double(kLinearLevels - 1), 1.0 / kBlendGamma) * 255));
    }
};

const GammaTables& Gamma()
{
    static const GammaTables tables;
    return tables;
}

std::uint32_t BlendChannel(std::uint32_t ground, std::uint32_t ink, std::uint32_t coverage, const GammaTables& g)
{
    const std::uint32_t linear = (g.toLinear[ground] * (255 - coverage) + g.toLinear[ink] * coverage + 127) / 255;
    return g.fromLinear[linear];
}

std::uint32_t Blend(std::uint32_t ground, std::uint32_t ink, std::uint8_t coverage)
{
    if (coverage == 255) return ink;
    const GammaTables& g = Gamma();
    std::uint32_t result = 0;
    for (int shift = 0; shift <= 16; shift += 8)
        result |= BlendChannel((ground >> shift) & 0xFF, (ink >> shift) & 0xFF, coverage, g) << shift;
    return result;
}

void Fill(Surface& surface, const DeviceRect& area, std::uint32_t pixel)
{
    if (area.IsEmpty()) return;
    for (auto y = area.top; y < area.bottom; ++y) {
        std::uint32_t* row = surface.Row(static_cast<int>(y));
        std::fill(row + area.left, row + area.right, pixel);
    }
}

DeviceRect Intersect(const DeviceRect& a, const DeviceRect& b)
{
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

// Blends one glyph whose bitmap's top left lies at device (x, y).
void BlendGlyph(Surface& surface, const Glyph& glyph, std::int64_t x, std::int64_t y, const DeviceRect& clip,
                std::uint32_t ink)
{
    const DeviceRect box{x, y, x + glyph.width, y + glyph.rows};
    const DeviceRect area = Intersect(box, clip);
    if (area.IsEmpty()) return;
    for (auto row = area.top; row < area.bottom; ++row) {
        const std::uint8_t* coverage = glyph.coverage.data() + (row - y) * glyph.width;
        std::uint32_t* pixels = surface.Row(static_cast<int>(row));
        for (auto column = area.left; column < area.right; ++column) {
            const std::uint8_t amount = coverage[column - x];
            if (amount != 0) pixels[column] = Blend(pixels[column], ink, amount);
        }
    }
}

}  // namespace

GlyphLine LayOutLine(FontFace& face, std::span<const char32_t> codes)
{
    GlyphLine line;
    line.glyphs.reserve(codes.size());
    for (char32_t code : codes) {
        const Glyph& glyph = face.GlyphFor(code);
        line.glyphs.push_back({&glyph, false});
        line.width += glyph.advance;
    }
    return line;
}

void DrawGlyphLine(DeviceContext& dc, const FontFace& face, std::span<const PlacedGlyph> glyphs, std::int64_t width,
                   std::int64_t x, std::int64_t top, const DeviceRect& clip)
{
    if (!dc.surface || clip.IsEmpty()) return;
    Surface& surface = *dc.surface;
    const FontMetrics& metrics = face.Metrics();
    if (top >= clip.bottom || top + metrics.height <= clip.top) return;
    // Glyphs may reach past the cell on either side, so what was written is
    // gathered as it is drawn.
    DeviceRect touched{x, top, x, top};
    const auto touch = [&touched](const DeviceRect& area) {
        if (area.IsEmpty()) return;
        touched = touched.IsEmpty()
                      ? area
                      : DeviceRect{std::min(touched.left, area.left), std::min(touched.top, area.top),
                                   std::max(touched.right, area.right), std::max(touched.bottom, area.bottom)};
    };
    const DeviceRect cell = Intersect({x, top, x + width, top + metrics.height}, clip);
    if (dc.backMode == OPAQUE) {
        Fill(surface, cell, PixelFromColorRef(dc.backColor));
        touch(cell);
    }

    const std::uint32_t ink = PixelFromColorRef(dc.textColor);
    const std::int64_t baseline = top + metrics.ascent;
    const std::int64_t underlineTop = baseline + metrics.underlineOffset;
    std::int64_t pen = x;
    for (const PlacedGlyph& placed : glyphs) {
        // No glyph reaches back more than an em before its pen position, so
        // once the pen is that far past the clip nothing more can show.
        if (pen - metrics.emPixels > clip.right) break;
        const Glyph& glyph = *placed.glyph;
        const std::int64_t glyphLeft = pen + glyph.left, glyphTop = baseline - glyph.top;
        BlendGlyph(surface, glyph, glyphLeft, glyphTop, clip, ink);
        touch(Intersect({glyphLeft, glyphTop, glyphLeft + glyph.width, glyphTop + glyph.rows}, clip));
        if (placed.underlined) {
            const DeviceRect underline =
                Intersect({pen, underlineTop, pen + glyph.advance, underlineTop + metrics.underlineThickness}, clip);
            Fill(surface, underline, ink);
            touch(underline);
        }
        pen += glyph.advance;
    }
    NoteWritten(dc, touched.left, touched.top, touched.right, touched.bottom);
}

}  // namespace gdi
