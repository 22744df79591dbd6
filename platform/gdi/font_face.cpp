// Loading, sizing and rasterising a face with FreeType.
#include "platform/gdi/font_face.h"


#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/gdi/font_code_page.h"
#include "platform/gdi/font_libraries.h"

namespace gdi {

namespace {

// The faces are hinted fully, across and down, with the classic TrueType
// interpreter: at dialog sizes that snaps stems and heights to whole pixels,
// which reads far crisper than the newer interpreter's vertical-only snapping.
// Smooth glyphs are rendered with 256 levels of coverage; two-level glyphs
// are hinted for, and rendered as, ink or none.
constexpr FT_UInt kInterpreterVersion = TT_INTERPRETER_VERSION_35;
constexpr FT_Int32 kSmoothLoadFlags = FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL;
constexpr FT_Int32 kTwoLevelLoadFlags = FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO;

// A bitmap font file holds a strike per face; more than this is no font.
constexpr FT_Long kMaxStrikes = 64;
// From this weight on a strike of regular weight is drawn bold.
constexpr int kBoldWeight = 600;

// Bounds that keep a hostile height from asking for enormous bitmaps.
constexpr int kMinEmPixels = 1;
constexpr int kMaxEmPixels = 1024;

int ScaleRounded(long fontUnits, int emPixels, int unitsPerEm)
{
    if (unitsPerEm <= 0) return 0;
    return static_cast<int>(std::lround(static_cast<double>(fontUnits) * emPixels / unitsPerEm));
}

int FromPixels26Dot6(FT_Pos value)
{
    return static_cast<int>((value + 32) >> 6);
}

bool IsControlCharacter(char32_t code)
{
    return code < 0x20 || (code >= 0x7F && code < 0xA0);
}

}  // namespace

class FreeTypeLibrary {
public:
    FreeTypeLibrary()
    {
        if (!FreeType() || FreeType()->FT_Init_FreeType(&m_library) != 0) {
            m_library = nullptr;
            return;
        }
        FT_UInt version = kInterpreterVersion;
        FreeType()->FT_Property_Set(m_library, "truetype", "interpreter-version", &version);
    }
    ~FreeTypeLibrary()
    {
        if (m_library) FreeType()->FT_Done_FreeType(m_library);
    }
    FreeTypeLibrary(const FreeTypeLibrary&) = delete;
    FreeTypeLibrary& operator=(const FreeTypeLibrary&) = delete;

    FT_Library Get() const { return m_library; }

private:
    FT_Library m_library = nullptr;
};

std::shared_ptr<FreeTypeLibrary> OpenFreeTypeLibrary()
{
    auto library = std::make_shared<FreeTypeLibrary>();
    return library->Get() ? library : nullptr;
}

struct FontFace::Impl {
    std::shared_ptr<FreeTypeLibrary> library;  // declared first: released last
    FT_Face face = nullptr;
    GlyphRendering rendering = GlyphRendering::Smooth;
    bool isStrike = false;
    FT_WinFNT_HeaderRec strike{};  // a strike's own metrics
    bool embolden = false;         // a bold strike made from a regular one
    ~Impl()
    {
        if (face) FreeType()->FT_Done_Face(face);
    }
};

namespace {

// The em height that gives a face the asked-for cell height, using the same
// ascent and descent the metrics will report.
int EmForCellHeight(FT_Face face, int cellPixels)
{
    const auto* os2 = static_cast<const TT_OS2*>(FreeType()->FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    long cellUnits = os2 && os2->usWinAscent + os2->usWinDescent > 0 ? os2->usWinAscent + os2->usWinDescent
                                                                     : face->ascender - face->descender;
    if (cellUnits <= 0 || face->units_per_EM == 0) return cellPixels;
    return static_cast<int>(std::lround(static_cast<double>(cellPixels) * face->units_per_EM / cellUnits));
}

}  // namespace

std::shared_ptr<FontFace> FontFace::Open(std::shared_ptr<FreeTypeLibrary> library, const std::string& file, int index,
                                         FontSize size, int weight, bool italic, GlyphRendering rendering)
{
    if (!library || !library->Get()) return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->library = std::move(library);
    impl->rendering = rendering;
    if (FreeType()->FT_New_Face(impl->library->Get(), file.c_str(), index, &impl->face) != 0) {
        impl->face = nullptr;
        return nullptr;
    }
    if (!FT_IS_SCALABLE(impl->face)) return nullptr;

    int em = size.isCellHeight ? EmForCellHeight(impl->face, size.pixels) : size.pixels;
    em = std::clamp(em, kMinEmPixels, kMaxEmPixels);
    if (FreeType()->FT_Set_Pixel_Sizes(impl->face, 0, static_cast<FT_UInt>(em)) != 0) return nullptr;

    std::shared_ptr<FontFace> face(new FontFace(std::move(impl)));
    face->m_metrics.emPixels = em;
    face->ComputeMetrics(weight, italic);
    return face;
}

namespace {

// A strike whose header a careful reader can trust: heights within bounds, the
// ascent inside the cell, and characters of the ANSI code page.
bool IsUsableStrike(FT_Face face, const FT_WinFNT_HeaderRec& header)
{
    return face->num_fixed_sizes >= 1 && face->num_charmaps >= 1 && header.charset == FT_WinFNT_ID_CP1252 &&
           header.pixel_height >= kMinEmPixels && header.pixel_height <= kMaxEmPixels &&
           header.ascent <= header.pixel_height && header.internal_leading < header.pixel_height;
}

bool StrikeHasSize(const FT_WinFNT_HeaderRec& header, FontSize size)
{
    const int cell = header.pixel_height;
    return size.isCellHeight ? cell == size.pixels : cell - header.internal_leading == size.pixels;
}

}  // namespace

std::shared_ptr<FontFace> FontFace::OpenStrike(std::shared_ptr<FreeTypeLibrary> library, const std::string& file,
                                               FontSize size, int weight, std::shared_ptr<FontFace> fallback)
{
    if (!library || !library->Get()) return nullptr;
    FT_Long strikes = 1;
    for (FT_Long index = 0; index < strikes; ++index) {
        auto impl = std::make_unique<Impl>();
        impl->library = library;
        impl->rendering = GlyphRendering::TwoLevel;
        impl->isStrike = true;
        if (FreeType()->FT_New_Face(impl->library->Get(), file.c_str(), index, &impl->face) != 0) {
            impl->face = nullptr;
            return nullptr;
        }
        if (index == 0) strikes = std::clamp<FT_Long>(impl->face->num_faces, 1, kMaxStrikes);
        if (FreeType()->FT_Get_WinFNT_Header(impl->face, &impl->strike) != 0) return nullptr;  // not a bitmap font file
        if (!IsUsableStrike(impl->face, impl->strike) || !StrikeHasSize(impl->strike, size)) continue;
        // The face's one character map holds the code page's bytes; FreeType
        // does not pick a map that is not Unicode by itself.
        if (FreeType()->FT_Select_Size(impl->face, 0) != 0 || FreeType()->FT_Set_Charmap(impl->face, impl->face->charmaps[0]) != 0) continue;

        impl->embolden = weight >= kBoldWeight && impl->strike.weight < kBoldWeight;
        std::shared_ptr<FontFace> face(new FontFace(std::move(impl)));
        face->m_fallback = std::move(fallback);
        face->ComputeStrikeMetrics(weight);
        return face;
    }
    return nullptr;
}

FontFace::FontFace(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

FontFace::~FontFace() = default;

// Ascent and descent come from the face's usWinAscent and usWinDescent where
// it has them: the screen metrics its makers set, which hold every glyph of
// the face; the external leading is the part of the typographic line gap that
// the cell does not already hold.
void FontFace::ComputeMetrics(int weight, bool italic)
{
    FT_Face face = m_impl->face;
    FontMetrics& m = m_metrics;
    const int em = m.emPixels;
    const int upem = face->units_per_EM;
    const auto* os2 = static_cast<const TT_OS2*>(FreeType()->FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const auto* hhea = static_cast<const TT_HoriHeader*>(FreeType()->FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));

    long ascentUnits = face->ascender;
    long descentUnits = -face->descender;
    if (os2 && os2->usWinAscent + os2->usWinDescent > 0) {
        ascentUnits = os2->usWinAscent;
        descentUnits = os2->usWinDescent;
    }
    m.ascent = std::max(1, ScaleRounded(ascentUnits, em, upem));
    m.descent = std::max(0, ScaleRounded(descentUnits, em, upem));
    m.height = m.ascent + m.descent;
    m.internalLeading = std::max(0, m.height - em);

    if (hhea) {
        long gap = hhea->Line_Gap - ((ascentUnits + descentUnits) - (hhea->Ascender - hhea->Descender));
        m.externalLeading = std::max(0, ScaleRounded(gap, em, upem));
    }
    m.aveCharWidth = os2 && os2->xAvgCharWidth > 0 ? ScaleRounded(os2->xAvgCharWidth, em, upem) : 0;
    if (m.aveCharWidth == 0) m.aveCharWidth = GlyphFor(U'x').advance;
    m.maxCharWidth = ScaleRounded(face->max_advance_width, em, upem);

    m.underlineThickness = std::max(1, ScaleRounded(face->underline_thickness, em, upem));
    m.underlineOffset =
        std::clamp(ScaleRounded(-face->underline_position, em, upem), 0, std::max(0, m.descent - m.underlineThickness));
    m.weight = weight;
    m.italic = italic;
}

// A strike's metrics are those its header gives: the cell, the ascent, the
// leading and the widths are what the font's designer set down, pixel for
// pixel; a strike drawn bold is one pixel wider in every glyph. The underline
// runs one row below the baseline, where it leaves a gap under the letters
// and stays inside the cell.
void FontFace::ComputeStrikeMetrics(int weight)
{
    const FT_WinFNT_HeaderRec& header = m_impl->strike;
    FontMetrics& m = m_metrics;
    m.height = header.pixel_height;
    m.ascent = std::max<int>(1, header.ascent);
    m.descent = m.height - m.ascent;
    m.internalLeading = header.internal_leading;
    m.emPixels = m.height - m.internalLeading;
    m.externalLeading = header.external_leading;
    const int widening = m_impl->embolden ? 1 : 0;
    m.aveCharWidth = header.avg_width + widening;
    m.maxCharWidth = header.max_width + widening;
    m.underlineThickness = 1;
    m.underlineOffset = std::min(1, std::max(0, m.descent - m.underlineThickness));
    m.weight = m_impl->embolden ? weight : header.weight;
    m.italic = header.italic != 0;
}

unsigned FontFace::GlyphIndexOf(char32_t code) const
{
    if (!m_impl->isStrike) return FreeType()->FT_Get_Char_Index(m_impl->face, code);
    const std::optional<unsigned char> byte = AnsiByteOf(code);
    return byte ? FreeType()->FT_Get_Char_Index(m_impl->face, *byte) : 0;
}

const Glyph& FontFace::GlyphFor(char32_t code)
{
    static const Glyph kNoInk;
    if (IsControlCharacter(code)) return kNoInk;
    const unsigned index = GlyphIndexOf(code);
    if (index == 0 && m_fallback) return m_fallback->GlyphFor(code);
    auto found = m_glyphs.find(index);
    if (found != m_glyphs.end()) return found->second;
    return m_glyphs.emplace(index, Rasterise(index)).first->second;
}

namespace {

void CopyCoverage(const FT_Bitmap& bitmap, Glyph& glyph)
{
    const bool mono = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
    if (!mono && bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return;  // not asked for: draw nothing
    glyph.width = static_cast<int>(bitmap.width);
    glyph.rows = static_cast<int>(bitmap.rows);
    glyph.coverage.assign(static_cast<std::size_t>(glyph.width) * static_cast<std::size_t>(glyph.rows), 0);
    // A negative pitch means the rows are stored bottom up.
    const unsigned char* top = bitmap.pitch >= 0
                                   ? bitmap.buffer
                                   : bitmap.buffer + static_cast<std::ptrdiff_t>(-bitmap.pitch) * (glyph.rows - 1);
    for (int y = 0; y < glyph.rows; ++y) {
        const unsigned char* source = top + static_cast<std::ptrdiff_t>(bitmap.pitch) * y;
        std::uint8_t* target = glyph.coverage.data() + static_cast<std::size_t>(y) * glyph.width;
        for (int x = 0; x < glyph.width; ++x) {
            if (mono)
                target[x] = (source[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
            else
                target[x] = bitmap.num_grays == 256
                                ? source[x]
                                : static_cast<std::uint8_t>(source[x] * 255 / std::max<int>(1, bitmap.num_grays - 1));
        }
    }
}

// Bold from a regular strike: every stroke doubled one pixel to the right.
void Embolden(Glyph& glyph)
{
    ++glyph.advance;
    if (glyph.width == 0 || glyph.rows == 0) return;
    const int width = glyph.width + 1;
    std::vector<std::uint8_t> bold(static_cast<std::size_t>(width) * static_cast<std::size_t>(glyph.rows), 0);
    for (int y = 0; y < glyph.rows; ++y) {
        const std::uint8_t* source = glyph.coverage.data() + static_cast<std::size_t>(y) * glyph.width;
        std::uint8_t* target = bold.data() + static_cast<std::size_t>(y) * width;
        for (int x = 0; x < width; ++x)
            target[x] = std::max(x < glyph.width ? source[x] : 0, x > 0 ? source[x - 1] : 0);
    }
    glyph.width = width;
    glyph.coverage = std::move(bold);
}

}  // namespace

Glyph FontFace::Rasterise(unsigned index) const
{
    Glyph glyph;
    FT_Face face = m_impl->face;
    const bool twoLevel = m_impl->rendering == GlyphRendering::TwoLevel;
    if (FreeType()->FT_Load_Glyph(face, index, twoLevel ? kTwoLevelLoadFlags : kSmoothLoadFlags) != 0) return glyph;
    glyph.advance = std::max(0, FromPixels26Dot6(face->glyph->advance.x));
    if (FreeType()->FT_Render_Glyph(face->glyph, twoLevel ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0) return glyph;
    glyph.left = face->glyph->bitmap_left;
    glyph.top = face->glyph->bitmap_top;
    if (face->glyph->bitmap.buffer) CopyCoverage(face->glyph->bitmap, glyph);
    if (m_impl->embolden) Embolden(glyph);
    return glyph;
}

}  // namespace gdi
