// One font face at one pixel size: its metrics and its rasterised glyphs.
// Internal to GDI.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace gdi {

// A rasterised glyph: coverage 0 (none) to 255 (full) for `rows` rows of
// `width` pixels, placed `left` pixels right of the pen and with its top row
// `top` rows above the baseline.
struct Glyph {
    int advance = 0;
    int left = 0;
    int top = 0;
    int width = 0;
    int rows = 0;
    std::vector<std::uint8_t> coverage;
};

// Whole-pixel metrics of a sized face, as the text metrics report them.
struct FontMetrics {
    int emPixels = 0;
    int ascent = 0;
    int descent = 0;
    int height = 0;
    int internalLeading = 0;
    int externalLeading = 0;
    int aveCharWidth = 0;
    int maxCharWidth = 0;
    int underlineOffset = 0;  // rows between the baseline and the underline
    int underlineThickness = 1;
    int weight = 400;
    bool italic = false;
};

// How a font's size is asked for: the em height, or the cell height (ascent
// plus descent) from which the em is worked out.
struct FontSize {
    int pixels = 0;
    bool isCellHeight = false;
};

class FreeTypeLibrary;

class FontFace {
public:
    // Opens face `index` of `file`; null when FreeType cannot load or size it.
    static std::shared_ptr<FontFace> Open(std::shared_ptr<FreeTypeLibrary> library, const std::string& file, int index,
                                          FontSize size, int weight, bool italic);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    const FontMetrics& Metrics() const { return m_metrics; }

    // The glyph of a code point, rasterised on first use and kept. Control
    // characters have no ink and no width; a code point the face lacks gets
    // the face's missing-glyph shape.
    const Glyph& GlyphFor(char32_t code);

private:
    struct Impl;
    explicit FontFace(std::unique_ptr<Impl> impl);
    void ComputeMetrics(int weight, bool italic);
    Glyph Rasterise(unsigned index) const;

    std::unique_ptr<Impl> m_impl;
    FontMetrics m_metrics;
    std::unordered_map<unsigned, Glyph> m_glyphs;  // by glyph index: bounded by the face
};

// The process's FreeType library, shared by every face opened from it so that
// it outlives them whatever order they are released in.
std::shared_ptr<FreeTypeLibrary> OpenFreeTypeLibrary();

}  // namespace gdi
