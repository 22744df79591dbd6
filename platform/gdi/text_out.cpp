// TextOut and the measuring functions.
#include <algorithm>
#include <limits>
#include <string_view>

#include "platform/gdi/font_object.h"
#include "platform/gdi/text.h"
#include "platform/gdi/text_raster.h"
#include "platform/utf8.h"

namespace {

// Draws single lines of text and reports text and font sizes. The calls that take a device context
// check it and their arguments first, then fetch its font face, and return FALSE when any of these
// is missing. Text is decoded from UTF-8 and laid out by LayOutLine for drawing and measuring
// alike, so both rest on the same glyph advances. Measurements pass through Clamped16, so a text
// 40000 pixels wide reports 32767 instead of wrapping to a negative size.
std::int16_t Clamped16(std::int64_t value)
{
    return static_cast<std::int16_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int16_t>::min(),
                                                              std::numeric_limits<std::int16_t>::max()));
}

// A null pointer is accepted only with a count of zero; the count is in bytes, not characters.
bool ValidText(LPCSTR text, int count)
{
    return count >= 0 && (text || count == 0);
}

// For a zero count the pointer is not used, since ValidText lets it be null then.
std::string_view TextView(LPCSTR text, int count)
{
    return count > 0 ? std::string_view(text, static_cast<std::size_t>(count)) : std::string_view();
}

std::int64_t WidthOf(gdi::FontFace& face, std::string_view text)
{
    return gdi::LayOutLine(face, utf8::Decode(text)).width;
}

}  // namespace

BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int count)
{
    DeviceContext* context = LookUpDC(dc);
    if (!context || !ValidText(text, count)) return FALSE;
    gdi::FontFace* face = gdi::FaceOfContext(*context);
    if (!face) return FALSE;
    const gdi::GlyphLine line = gdi::LayOutLine(*face, utf8::Decode(TextView(text, count)));
    // Spans the 32-bit coordinate range, so it adds no limit of its own to what ClipToContext
    // works out.
    const gdi::DeviceRect everywhere{std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::min(),
                                     std::numeric_limits<std::int32_t>::max(),
                                     std::numeric_limits<std::int32_t>::max()};
    // Widened before the origin is added, so that the sum cannot overflow an int.
    gdi::DrawGlyphLine(*context, *face, line.glyphs, line.width, std::int64_t{x} + context->origin.x,
                       std::int64_t{y} + context->origin.y, gdi::ClipToContext(*context, everywhere));
    return TRUE;
}

BOOL GetTextExtentPoint(HDC dc, LPCSTR text, int count, SIZE* size)
{
    DeviceContext* context = LookUpDC(dc);
    if (!context || !size || !ValidText(text, count)) return FALSE;
    gdi::FontFace* face = gdi::FaceOfContext(*context);
    if (!face) return FALSE;
    size->cx = Clamped16(WidthOf(*face, TextView(text, count)));
    // The height comes from the face alone, so empty text measures 0 wide but a full line high.
    size->cy = Clamped16(face->Metrics().height);
    return TRUE;
}

BOOL GetTextMetrics(HDC dc, TEXTMETRIC* metrics)
{
    DeviceContext* context = LookUpDC(dc);
    if (!context || !metrics) return FALSE;
    gdi::FontFace* face = gdi::FaceOfContext(*context);
    if (!face) return FALSE;
    const gdi::FontMetrics& m = face->Metrics();
    metrics->tmHeight = Clamped16(m.height);
    metrics->tmAscent = Clamped16(m.ascent);
    metrics->tmDescent = Clamped16(m.descent);
    metrics->tmInternalLeading = Clamped16(m.internalLeading);
    metrics->tmExternalLeading = Clamped16(m.externalLeading);
    metrics->tmAveCharWidth = Clamped16(m.aveCharWidth);
    metrics->tmMaxCharWidth = Clamped16(m.maxCharWidth);
    metrics->tmWeight = Clamped16(m.weight);
    metrics->tmItalic = m.italic ? 1 : 0;
    return TRUE;
}

SIZE GetDialogBaseUnits(HFONT font)
{
    SIZE units{0, 0};
    gdi::FontFace* face = gdi::FaceOfFont(font);
    // Both units are 0 on failure, so a caller must check before dividing by them.
    if (!face) return units;
    // The average letter width, rounded to the nearest pixel, so that layouts
    // made in dialog units come out the size they were designed at.
    const std::int64_t total = WidthOf(*face, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // Dividing the 52 letters' total by 26 gives twice the average; adding 1 and halving rounds
    // it. A total of 390 gives 15, then 16 / 2 = 8 for an average of 7.5.
    units.cx = Clamped16((total / 26 + 1) / 2);
    units.cy = Clamped16(face->Metrics().height);
    return units;
}
