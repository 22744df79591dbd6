// Mnemonic prefixes and line breaking for DrawText.
#include "platform/gdi/text_layout.h"

namespace gdi {

namespace {

// Turns decoded characters into glyphs and cuts them into lines for DrawText. FormatText strips
// the mnemonic marks and fills codes and glyphs in step, which lets BreakLines choose break
// positions from the codes and add up widths from the glyphs at the same indices. BreakLines cuts
// at line break characters and passes a paragraph on to BreakParagraph when words must fit a
// width. The spans returned are index ranges into the FormattedText, so they are of use only
// together with it.
bool IsBlank(char32_t code)
{
    return code == U' ' || code == U'\t';
}
bool IsLineBreak(char32_t code)
{
    return code == U'\n' || code == U'\r';
}

std::int64_t WidthOf(const FormattedText& text, std::size_t begin, std::size_t end)
{
    std::int64_t width = 0;
    for (std::size_t i = begin; i < end; ++i)
        width += text.glyphs[i].glyph->advance;
    return width;
}

// Greedy filling of one paragraph [begin, end) with whole words.
void BreakParagraph(const FormattedText& text, std::size_t begin, std::size_t end, std::int64_t maxWidth,
                    std::vector<LineSpan>& lines)
{
    std::size_t lineStart = begin;
    do {
        LineSpan line{lineStart, lineStart, 0};
        std::size_t at = lineStart;
        bool hasWord = false;
        while (true) {
            std::size_t wordStart = at;
            std::int64_t blanks = 0;
            while (wordStart < end && IsBlank(text.codes[wordStart]))
                blanks += text.glyphs[wordStart++].glyph->advance;
            if (wordStart == end) {
                // Blanks at the end of the paragraph: they show nothing, but a
                // line of nothing else still is a line.
                if (!hasWord) line.end = end;
                // Ends the outer loop too. Blanks after the last word stay outside the span and
                // its width.
                lineStart = end;
                break;
            }
            std::size_t wordEnd = wordStart;
            while (wordEnd < end && !IsBlank(text.codes[wordEnd]))
                ++wordEnd;
            const std::int64_t word = WidthOf(text, wordStart, wordEnd);
            // With glyphs 10 wide and a limit of 45, "aa bb" needs 20 + 10 + 20 = 50, so "bb"
            // starts the next line at index 3. Without the hasWord test a word wider than the
            // limit would never be placed and the outer loop would not advance.
            if (hasWord && line.width + blanks + word > maxWidth) {
                lineStart = wordStart;
                break;
            }
            line.width += blanks + word;
            line.end = wordEnd;
            hasWord = true;
            at = wordEnd;
        }
        lines.push_back(line);
    } while (lineStart < end);
}

}  // namespace

FormattedText FormatText(FontFace& face, std::span<const char32_t> codes, bool prefixes)
{
    FormattedText text;
    text.codes.reserve(codes.size());
    text.glyphs.reserve(codes.size());
    for (std::size_t i = 0; i < codes.size(); ++i) {
        char32_t code = codes[i];
        bool underlined = false;
        if (prefixes && code == U'&') {
            // Steps onto the marked character, which the loop's own increment then passes: "&&&a"
            // gives a plain "&" and an underlined "a".
            if (++i == codes.size()) break;
            code = codes[i];
            underlined = code != U'&';
        }
        text.codes.push_back(code);
        text.glyphs.push_back({&face.GlyphFor(code), underlined});
    }
    return text;
}

std::vector<LineSpan> BreakLines(const FormattedText& text, const LineRules& rules)
{
    std::vector<LineSpan> lines;
    const std::size_t count = text.codes.size();
    // Takes precedence over wordBreak, and gives one line even for empty text.
    if (rules.singleLine) {
        lines.push_back({0, count, WidthOf(text, 0, count)});
        return lines;
    }
    std::size_t start = 0;
    while (start < count) {
        std::size_t stop = start;
        while (stop < count && !IsLineBreak(text.codes[stop]))
            ++stop;
        if (rules.wordBreak && stop > start)
            BreakParagraph(text, start, stop, rules.maxWidth, lines);
        else
            lines.push_back({start, stop, WidthOf(text, start, stop)});
        // "\r\n" is one break; a lone "\r" or "\n" is one too.
        if (stop < count && text.codes[stop] == U'\r' && stop + 1 < count && text.codes[stop + 1] == U'\n') ++stop;
        // Skips the break character. Without one, start becomes count + 1, which ends the loop as
        // well.
        start = stop + 1;
    }
    return lines;
}

}  // namespace gdi
