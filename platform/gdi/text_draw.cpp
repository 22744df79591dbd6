// DrawText: formatted text in a rectangle.
#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>

#include "platform/gdi/font_object.h"
#include "platform/gdi/text.h"
#include "platform/gdi/text_layout.h"
#include "platform/utf8.h"

namespace {

// Saturates where a plain cast would wrap: 40000 becomes 32767, so a measured edge stays on the
// far side of the rectangle.
std::int16_t Clamped16(std::int64_t value)
{
    return static_cast<std::int16_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int16_t>::min(),
                                                              std::numeric_limits<std::int16_t>::max()));
}

// Floor division by two, so that centring is the same on both sides of zero.
std::int64_t Half(std::int64_t value)
{
    // -3 gives -2, where plain division would give -1.
    return value >= 0 ? value / 2 : -((-value + 1) / 2);
}

std::int64_t LineLeft(const RECT& rect, std::int64_t lineWidth, UINT format)
{
    // Centring wins when both flags are set. A line wider than the rectangle overhangs it: width
    // 13 in a span of 0 to 10 starts at -2.
    if (format & DT_CENTER) return rect.left + Half(rect.right - rect.left - lineWidth);
    if (format & DT_RIGHT) return rect.right - lineWidth;
    return rect.left;
}

gdi::DeviceRect ClipFor(const DeviceContext& dc, const RECT& rect, UINT format)
{
    // The 32-bit limit held in 64 bits stands for no bound of the rectangle's own, and leaves room
    // to add to it without overflow.
    constexpr std::int64_t kFar = std::numeric_limits<std::int32_t>::max();
    gdi::DeviceRect area{-kFar, -kFar, kFar, kFar};
    if (!(format & DT_NOCLIP))
        area = {std::int64_t{rect.left} + dc.origin.x, std::int64_t{rect.top} + dc.origin.y,
                std::int64_t{rect.right} + dc.origin.x, std::int64_t{rect.bottom} + dc.origin.y};
    return gdi::ClipToContext(dc, area);
}

void DrawLines(DeviceContext& dc, const gdi::FontFace& face, const gdi::FormattedText& text,
               const std::vector<gdi::LineSpan>& lines, const RECT& rect, UINT format)
{
    const std::int64_t lineHeight = face.Metrics().height;
    std::int64_t top = rect.top;
    // The shift is negative when the line is taller than the rectangle, so the text then starts
    // above its top.
    if ((format & DT_SINGLELINE) && (format & DT_VCENTER)) top += Half(rect.bottom - rect.top - lineHeight);
    const gdi::DeviceRect clip = ClipFor(dc, rect, format);
    if (clip.IsEmpty()) return;

    std::span<const gdi::PlacedGlyph> glyphs(text.glyphs);
    for (const gdi::LineSpan& line : lines) {
        const std::int64_t deviceTop = top + dc.origin.y;
        // Tops only move down from line to line, so nothing after the first line below the clip
        // can show. A line wholly above it is skipped, but still advances top.
        if (deviceTop >= clip.bottom) break;
        if (deviceTop + lineHeight > clip.top)
            gdi::DrawGlyphLine(dc, face, glyphs.subspan(line.begin, line.end - line.begin), line.width,
                               LineLeft(rect, line.width, format) + dc.origin.x, deviceTop, clip);
        top += lineHeight;
    }
}

}  // namespace

int DrawText(HDC dc, LPCSTR text, int count, RECT* rect, UINT format)
{
    DeviceContext* context = LookUpDC(dc);
    if (!context || !rect || count < -1 || (!text && count != 0)) return 0;
    gdi::FontFace* face = gdi::FaceOfContext(*context);
    if (!face) return 0;
    // A null text gets here only with a count of 0, so the form that looks for the terminating
    // zero always has a string to read.
    const std::string_view bytes = count == -1 ? std::string_view(text) : std::string_view(text, count > 0 ? count : 0);

    const gdi::FormattedText formatted = gdi::FormatText(*face, utf8::Decode(bytes), !(format & DT_NOPREFIX));
    gdi::LineRules rules;
    rules.singleLine = (format & DT_SINGLELINE) != 0;
    rules.wordBreak = (format & DT_WORDBREAK) != 0;
    rules.maxWidth = std::int64_t{rect->right} - rect->left;
    const std::vector<gdi::LineSpan> lines = gdi::BreakLines(formatted, rules);
    // Counts every line, including those the clip hides, so drawing and DT_CALCRECT return the
    // same height for the same lines.
    const std::int64_t height = static_cast<std::int64_t>(lines.size()) * face->Metrics().height;

    if (format & DT_CALCRECT) {
        std::int64_t widest = 0;
        for (const gdi::LineSpan& line : lines)
            widest = std::max(widest, line.width);
        // Left and top stay put whatever the alignment flags say; only the far edges move to fit
        // the widest line and the total height.
        rect->right = Clamped16(rect->left + widest);
        rect->bottom = Clamped16(rect->top + height);
    } else {
        DrawLines(*context, *face, formatted, lines, *rect, format);
    }
    return static_cast<int>(std::min<std::int64_t>(height, std::numeric_limits<int>::max()));
}
