// Formatting text for DrawText: mnemonic prefixes and line breaking. Internal
// to GDI.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/gdi/text_raster.h"

namespace gdi {

// Text ready to break into lines: the code points, and in step with them the
// glyphs with their underline marks.
struct FormattedText {
    std::vector<char32_t> codes;
    std::vector<PlacedGlyph> glyphs;
};

// Lays out `codes` in `face`. With `prefixes`, "&" is taken out and marks the
// character after it to be underlined, "&&" stands for one "&", and an "&" at
// the very end is dropped.
FormattedText FormatText(FontFace& face, std::span<const char32_t> codes, bool prefixes);

// One line: the glyphs [begin, end) and their width.
struct LineSpan {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::int64_t width = 0;
};

struct LineRules {
    bool singleLine = false;  // line break characters start no new line
    bool wordBreak = false;   // also break at blanks to fit `maxWidth`
    std::int64_t maxWidth = 0;
};

// Splits formatted text into lines. Outside single-line mode "\r\n", "\n" and
// "\r" each end a line, and a break at the very end starts no further line, so
// empty text has no lines at all. Word breaking keeps whole words: the blanks
// where a line is broken belong to neither line, and a word wider than
// `maxWidth` gets a line of its own.
std::vector<LineSpan> BreakLines(const FormattedText& text, const LineRules& rules);

}  // namespace gdi
