// Creating fonts, selecting them into contexts, and the default font.
#include "platform/gdi/font_object.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi/font_match.h"
#include "platform/gdi/gdi_state.h"

namespace gdi {

namespace {

// 8 points at 96 dots per inch: the size dialog templates ask for.
constexpr int kDefaultEmPixels = 11;
constexpr char kDefaultFaceName[] = "MS Sans Serif";

FontRequest RequestFor(const LOGFONT& font)
{
    FontRequest request;
    const auto* end = static_cast<const char*>(std::memchr(font.lfFaceName, 0, LF_FACESIZE));
    request.faceName.assign(font.lfFaceName, end ? end : font.lfFaceName + LF_FACESIZE);
    const int height = font.lfHeight;
    if (height == 0)
        request.size = {kDefaultEmPixels, false};
    else if (height < 0)
        request.size = {-height, false};
    else
        request.size = {height, true};
    request.weight = font.lfWeight;
    request.italic = font.lfItalic != 0;
    return request;
}

LOGFONT DefaultLogFont()
{
    LOGFONT font{};
    font.lfHeight = -kDefaultEmPixels;
    font.lfWeight = FW_NORMAL;
    std::memcpy(font.lfFaceName, kDefaultFaceName, sizeof kDefaultFaceName);
    return font;
}

// Looked up each time, so that it follows where the bitmap fonts are; the
// cache keeps the face.
FontFace* DefaultFace()
{
    return AcquireFontFace(RequestFor(DefaultLogFont())).get();
}

HFONT MakeFont(const LOGFONT& font)
{
    std::shared_ptr<FontFace> face = AcquireFontFace(RequestFor(font));
    if (!face) return nullptr;
    return AddGdiObject(std::make_unique<FontObject>(font, std::move(face)));
}

// The handle a context without a font of its own reports as its font. It is
// made only when asked for, and made again should someone have deleted it.
HFONT DefaultFontHandle()
{
    HFONT& handle = gdi::CurrentState().defaultFont;
    if (!FindGdiObjectAs<FontObject>(handle, GdiKind::Font)) handle = MakeFont(DefaultLogFont());
    return handle;
}

}  // namespace

FontFace* FaceOfFont(HFONT font)
{
    auto* object = FindGdiObjectAs<FontObject>(font, GdiKind::Font);
    return object ? object->face.get() : DefaultFace();
}

FontFace* FaceOfContext(const DeviceContext& dc)
{
    return FaceOfFont(dc.font);
}

}  // namespace gdi

HFONT CreateFontIndirect(const LOGFONT* logFont)
{
    return logFont ? gdi::MakeFont(*logFont) : nullptr;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object)
{
    DeviceContext* context = LookUpDC(dc);
    if (!context || !FindGdiObjectAs<gdi::FontObject>(object, GdiKind::Font)) return nullptr;
    HFONT previous =
        FindGdiObjectAs<gdi::FontObject>(context->font, GdiKind::Font) ? context->font : gdi::DefaultFontHandle();
    context->font = object;
    return previous;
}
