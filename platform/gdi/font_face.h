// One font face at one pixel size: its metrics and its rasterised glyphs. A
// face is a scalable outline face at any size, or one strike of a bitmap font
// file, which holds one code page and borrows the glyphs it lacks from a
// scalable face. Internal to GDI.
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

// How the glyphs of a scalable face are rendered: with 256 levels of
// coverage, or with two (ink or none) to keep company with a bitmap face.
enum class GlyphRendering { Smooth, TwoLevel };

class FreeTypeLibrary;

class FontFace {
public:
    // Opens face `index` of `file`; null when FreeType cannot load or size it.
    static std::shared_ptr<FontFace> Open(std::shared_ptr<FreeTypeLibrary> library, const std::string& file, int index,
                                          FontSize size, int weight, bool italic,
                                          GlyphRendering rendering = GlyphRendering::Smooth);
    // Opens the strike of a bitmap font file (Windows FNT, or FON holding
    // several) that has exactly the asked-for em or cell height; null when the
    // file holds no such strike, or is no bitmap font of the ANSI character
    // set. Characters its code page lacks come from `fallback`, drawn on the
    // same baseline; without one they get the strike's default character. A
    // regular strike asked for at a bold weight is drawn bold.
    static std::shared_ptr<FontFace> OpenStrike(std::shared_ptr<FreeTypeLibrary> library, const std::string& file,
                                                FontSize size, int weight, std::shared_ptr<FontFace> fallback);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    const FontMetrics& Metrics() const { return m_metrics; }

    // The glyph of a code point, rasterised on first use and kept. Control
    // characters have no ink and no width; a code point the face lacks comes
    // from the fallback face, or else is the face's missing-glyph shape.
    const Glyph& GlyphFor(char32_t code);

private:
    struct Impl;
    explicit FontFace(std::unique_ptr<Impl> impl);
    void ComputeMetrics(int weight, bool italic);
    void ComputeStrikeMetrics(int weight);
    unsigned GlyphIndexOf(char32_t code) const;
    Glyph Rasterise(unsigned index) const;

    std::unique_ptr<Impl> m_impl;
    FontMetrics m_metrics;
    std::unordered_map<unsigned, Glyph> m_glyphs;  // by glyph index: bounded by the face
    std::shared_ptr<FontFace> m_fallback;          // a strike's source of the characters it lacks
};

// The process's FreeType library, shared by every face opened from it so that
// it outlives them whatever order they are released in.
std::shared_ptr<FreeTypeLibrary> OpenFreeTypeLibrary();

}  // namespace gdi
