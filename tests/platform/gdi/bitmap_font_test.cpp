// "MS Sans Serif" in the strikes of its bitmap font file: metrics from the
// file's headers, base units, two-level ink, bold, the characters the strike
// lacks, and the fontconfig face when the file is missing or unusable.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_WINFONTS_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/gdi/font_match.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"
#include "platform/gdi/text.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::ScopedEnv;
using testing_support::TempDir;

constexpr std::uint32_t kWhite = 0x00FFFFFF;
constexpr char kStrikeFile[] = "/usr/share/wine/fonts/sserife.fon";

// The headers of every strike in a bitmap font file, read with FreeType
// directly, so the metrics GDI reports are held to the file itself.
std::vector<FT_WinFNT_HeaderRec> StrikeHeaders(const std::string& file)
{
    std::vector<FT_WinFNT_HeaderRec> headers;
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return headers;
    for (FT_Long index = 0, count = 1; index < count; ++index) {
        FT_Face face = nullptr;
        if (FT_New_Face(library, file.c_str(), index, &face) != 0) break;
        count = face->num_faces;
        FT_WinFNT_HeaderRec header{};
        if (FT_Get_WinFNT_Header(face, &header) == 0) headers.push_back(header);
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return headers;
}

HFONT MakeFont(int height, const char* face = "MS Sans Serif", int weight = FW_NORMAL)
{
    LOGFONT font{};
    font.lfHeight = static_cast<std::int16_t>(height);
    font.lfWeight = static_cast<std::int16_t>(weight);
    std::strncpy(font.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirect(&font);
}

// A white canvas with one font selected, black text, no background fill.
struct Canvas {
    Canvas(int width, int height, HFONT font) : surface(width, height, kWhite)
    {
        dc = CreateSurfaceDC(surface);
        SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
    }
    ~Canvas() { DeleteSurfaceDC(dc); }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    Surface surface;
    HDC dc = nullptr;
};

Surface Drawn(HFONT font, const std::string& text, int width = 80, int height = 24)
{
    Canvas canvas(width, height, font);
    EXPECT_EQ(TextOut(canvas.dc, 2, 2, text.data(), static_cast<int>(text.size())), TRUE);
    return canvas.surface;
}

std::set<std::uint32_t> ColoursOf(const Surface& surface)
{
    return std::set<std::uint32_t>(surface.pixels.begin(), surface.pixels.end());
}

// The lowest row holding ink, or -1 for none.
int LowestInkRow(const Surface& surface)
{
    for (int y = surface.height - 1; y >= 0; --y)
        for (int x = 0; x < surface.width; ++x)
            if (surface.At(x, y) != kWhite) return y;
    return -1;
}

TEXTMETRIC MetricsOf(HFONT font)
{
    Canvas canvas(1, 1, font);
    TEXTMETRIC metrics{};
    EXPECT_EQ(GetTextMetrics(canvas.dc, &metrics), TRUE);
    return metrics;
}

int WidthOf(HFONT font, const std::string& text)
{
    Canvas canvas(1, 1, font);
    SIZE size{};
    EXPECT_EQ(GetTextExtentPoint(canvas.dc, text.data(), static_cast<int>(text.size()), &size), TRUE);
    return size.cx;
}

bool SameSurface(const Surface& a, const Surface& b)
{
    return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}

class BitmapFontTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_headers = StrikeHeaders(kStrikeFile);
        ASSERT_FALSE(m_headers.empty()) << kStrikeFile << " is missing: tools/setup.sh installs fonts-wine";
    }
    // The header of the strike whose em (cell less internal leading) or cell is `pixels`.
    std::optional<FT_WinFNT_HeaderRec> StrikeOf(int pixels, bool cell) const
    {
        for (const FT_WinFNT_HeaderRec& header : m_headers)
            if ((cell ? header.pixel_height : header.pixel_height - header.internal_leading) == pixels) return header;
        return std::nullopt;
    }

    std::vector<FT_WinFNT_HeaderRec> m_headers;
    ScopedEnv m_defaultFolder{gdi::kBitmapFontFolderVariable, std::nullopt};
};

TEST_F(BitmapFontTest, DialogFontHasTheStrikesMetricsAndBaseUnitsOfSixByThirteen)
{
    HFONT font = MakeFont(-11);  // 8 points at 96 dpi
    ASSERT_NE(font, nullptr);
    const std::optional<FT_WinFNT_HeaderRec> strike = StrikeOf(11, false);
    ASSERT_TRUE(strike.has_value());
    const TEXTMETRIC tm = MetricsOf(font);
    EXPECT_EQ(tm.tmHeight, strike->pixel_height);
    EXPECT_EQ(tm.tmAscent, strike->ascent);
    EXPECT_EQ(tm.tmDescent, strike->pixel_height - strike->ascent);
    EXPECT_EQ(tm.tmInternalLeading, strike->internal_leading);
    EXPECT_EQ(tm.tmAveCharWidth, strike->avg_width);
    EXPECT_EQ(tm.tmMaxCharWidth, strike->max_width);
    EXPECT_EQ(tm.tmWeight, FW_NORMAL);

    const SIZE units = GetDialogBaseUnits(font);
    EXPECT_EQ(units.cx, 6);
    EXPECT_EQ(units.cy, 13);
    EXPECT_EQ(units.cy, strike->pixel_height);
    // The default font is the dialog font.
    const SIZE defaults = GetDialogBaseUnits(nullptr);
    EXPECT_EQ(defaults.cx, 6);
    EXPECT_EQ(defaults.cy, 13);
    DeleteObject(font);
}

struct SizeCase {
    const char* name;
    int height;        // lfHeight
    bool strike;       // the file has a strike of exactly this size
    int strikePixels;  // its em, or for a positive height its cell
};

void PrintTo(const SizeCase& c, std::ostream* out)
{
    *out << c.name;
}

class StrikeSizes : public BitmapFontTest, public ::testing::WithParamInterface<SizeCase> {};

// A size the file has a strike for is drawn with that strike in two levels;
// any other size is not scaled from a strike but drawn smooth by the
// outline face, at the size asked for.
TEST_P(StrikeSizes, OnlyExactSizesUseAStrike)
{
    const SizeCase& c = GetParam();
    HFONT font = MakeFont(c.height);
    ASSERT_NE(font, nullptr);
    const TEXTMETRIC tm = MetricsOf(font);
    const std::set<std::uint32_t> colours = ColoursOf(Drawn(font, "Quirlo Abc", 120, 40));
    if (c.strike) {
        const std::optional<FT_WinFNT_HeaderRec> strike = StrikeOf(c.strikePixels, c.height > 0);
        ASSERT_TRUE(strike.has_value());
        EXPECT_EQ(tm.tmHeight, strike->pixel_height);
        EXPECT_EQ(tm.tmAveCharWidth, strike->avg_width);
        EXPECT_EQ(colours, (std::set<std::uint32_t>{0, kWhite}));
    } else {
        EXPECT_EQ(c.height < 0 ? tm.tmHeight - tm.tmInternalLeading : tm.tmHeight, std::abs(c.height));
        EXPECT_GT(colours.size(), 2u);
    }
    DeleteObject(font);
}

INSTANTIATE_TEST_SUITE_P(
    Heights, StrikeSizes,
    ::testing::Values(SizeCase{.name = "8 points", .height = -11, .strike = true, .strikePixels = 11},
                      SizeCase{.name = "10 points", .height = -13, .strike = true, .strikePixels = 13},
                      SizeCase{.name = "12 points", .height = -16, .strike = true, .strikePixels = 16},
                      SizeCase{.name = "cell of 13", .height = 13, .strike = true, .strikePixels = 13},
                      SizeCase{.name = "em of 12", .height = -12, .strike = false, .strikePixels = 0},
                      SizeCase{.name = "em of 22", .height = -22, .strike = false, .strikePixels = 0}));

TEST_F(BitmapFontTest, BoldDoublesEveryStrokeOnePixelToTheRight)
{
    HFONT regular = MakeFont(-11);
    HFONT bold = MakeFont(-11, "MS Sans Serif", FW_BOLD);
    ASSERT_NE(regular, nullptr);
    ASSERT_NE(bold, nullptr);
    const std::string text = "Konfiguration";
    EXPECT_EQ(WidthOf(bold, text), WidthOf(regular, text) + static_cast<int>(text.size()));
    EXPECT_EQ(MetricsOf(bold).tmWeight, FW_BOLD);
    EXPECT_EQ(MetricsOf(bold).tmHeight, MetricsOf(regular).tmHeight);

    // "l" is one upright stroke: bold inks it and the column right of it.
    const Surface thin = Drawn(regular, "l"), thick = Drawn(bold, "l");
    EXPECT_EQ(ColoursOf(thick), (std::set<std::uint32_t>{0, kWhite}));
    for (int y = 0; y < thin.height; ++y)
        for (int x = 0; x + 1 < thin.width; ++x) {
            const bool inked = thin.At(x, y) != kWhite || (x > 0 && thin.At(x - 1, y) != kWhite);
            EXPECT_EQ(thick.At(x, y) != kWhite, inked) << x << ", " << y;
        }
    DeleteObject(bold);
    DeleteObject(regular);
}

TEST_F(BitmapFontTest, MnemonicUnderlineRunsOneRowBelowTheBaseline)
{
    HFONT font = MakeFont(-11);
    Canvas canvas(40, 20, font);
    RECT rect{0, 0, 40, 20};
    ASSERT_GT(DrawText(canvas.dc, "&x", -1, &rect, DT_LEFT | DT_TOP | DT_SINGLELINE), 0);
    const int ascent = MetricsOf(font).tmAscent;
    const int xWidth = WidthOf(font, "x");
    // The row right under the letters is blank, the one below it underlined.
    for (int x = 0; x < xWidth; ++x) {
        EXPECT_EQ(canvas.surface.At(x, ascent), kWhite) << x;
        EXPECT_EQ(canvas.surface.At(x, ascent + 1), 0u) << x;
    }
    EXPECT_EQ(LowestInkRow(canvas.surface), ascent + 1);
    DeleteObject(font);
}

struct BorrowedCase {
    const char* name;
    const char* text;      // a character the strike's code page lacks
    const char* sameFoot;  // one of the strike's own that stands on the baseline beside it
};

void PrintTo(const BorrowedCase& c, std::ostream* out)
{
    *out << c.name;
}

class BorrowedCharacters : public BitmapFontTest, public ::testing::WithParamInterface<BorrowedCase> {};

// Such a character comes from the outline face, in two levels and on the
// strike's baseline, not as the strike's default character.
TEST_P(BorrowedCharacters, ComeFromTheOutlineFaceOnTheSameBaseline)
{
    const BorrowedCase& c = GetParam();
    HFONT font = MakeFont(-11);
    const Surface borrowed = Drawn(font, c.text), own = Drawn(font, c.sameFoot);
    EXPECT_EQ(ColoursOf(borrowed), (std::set<std::uint32_t>{0, kWhite}));
    EXPECT_EQ(LowestInkRow(borrowed), LowestInkRow(own));
    EXPECT_GT(WidthOf(font, c.text), 0);
    // Not the glyph of any character the strike has a byte for.
    for (const char* other : {"?", "a", "\x7F", " ", c.sameFoot})
        EXPECT_FALSE(SameSurface(borrowed, Drawn(font, other))) << other;
    DeleteObject(font);
}

INSTANTIATE_TEST_SUITE_P(Characters, BorrowedCharacters,
                         ::testing::Values(BorrowedCase{.name = "L with stroke", .text = "\xC5\x81", .sameFoot = "L"},
                                           BorrowedCase{.name = "Cyrillic Be", .text = "\xD0\x91", .sameFoot = "B"},
                                           BorrowedCase{.name = "n with acute", .text = "\xC5\x84", .sameFoot = "n"}));

TEST_F(BitmapFontTest, CodePageCharactersAboveAsciiAreTheStrikesOwn)
{
    HFONT font = MakeFont(-11);
    // Umlauts, the euro sign and the ellipsis all lie in the strike's code
    // page; each is drawn in two levels and is a glyph of its own.
    std::vector<Surface> seen;
    for (const char* text : {"\xC3\xA4", "\xC3\xB6", "\xC3\xBC", "\xC3\x9F", "\xE2\x82\xAC", "\xE2\x80\xA6"}) {
        const Surface drawn = Drawn(font, text);
        EXPECT_EQ(ColoursOf(drawn), (std::set<std::uint32_t>{0, kWhite})) << text;
        for (const Surface& earlier : seen)
            EXPECT_FALSE(SameSurface(drawn, earlier)) << text;
        seen.push_back(drawn);
    }
    DeleteObject(font);
}

// ---- Without a usable bitmap font file --------------------------------------

std::vector<std::uint8_t> FileBytes(const std::string& path, std::size_t limit = SIZE_MAX)
{
    const std::string bytes = testing_support::ReadFile(path);
    return std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + std::min(limit, bytes.size()));
}

struct MissingCase {
    const char* name;
    // What the font folder holds under the bitmap file's name; nothing for an empty folder.
    std::function<std::optional<std::vector<std::uint8_t>>()> content;
};

void PrintTo(const MissingCase& c, std::ostream* out)
{
    *out << c.name;
}

class WithoutTheStrikes : public ::testing::TestWithParam<MissingCase> {};

// The face is then fontconfig's match for the name, exactly as for a name
// that has no bitmap file at all, with its own base units (7 x 13 for the
// DejaVu Sans that Debian matches).
TEST_P(WithoutTheStrikes, TheFontconfigFaceDrawsTheDialogFont)
{
    TempDir folder;
    if (auto bytes = GetParam().content()) testing_support::WriteFile(folder / "sserife.fon", *bytes);
    ScopedEnv useFolder(gdi::kBitmapFontFolderVariable, folder.path());

    HFONT font = MakeFont(-11);
    HFONT sans = MakeFont(-11, "sans-serif");
    ASSERT_NE(font, nullptr);
    ASSERT_NE(sans, nullptr);
    const SIZE units = GetDialogBaseUnits(font), sansUnits = GetDialogBaseUnits(sans);
    EXPECT_EQ(units.cx, sansUnits.cx);
    EXPECT_EQ(units.cy, sansUnits.cy);
    EXPECT_EQ(units.cx, 7);
    EXPECT_EQ(units.cy, 13);
    const Surface drawn = Drawn(font, "Abbrechen");
    EXPECT_TRUE(SameSurface(drawn, Drawn(sans, "Abbrechen")));
    EXPECT_GT(ColoursOf(drawn).size(), 2u);
    DeleteObject(sans);
    DeleteObject(font);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, WithoutTheStrikes,
    ::testing::Values(
        MissingCase{.name = "empty folder", .content = [] { return std::optional<std::vector<std::uint8_t>>(); }},
        MissingCase{.name = "garbage", .content = [] { return std::optional(std::vector<std::uint8_t>(4096, 0xA5)); }},
        MissingCase{.name = "truncated file", .content = [] { return std::optional(FileBytes(kStrikeFile, 700)); }},
        MissingCase{
            .name = "outline font under the bitmap name",
            .content = [] { return std::optional(FileBytes("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")); }},
        MissingCase{.name = "strikes of another code page",
                    .content = [] { return std::optional(FileBytes("/usr/share/wine/fonts/sserifee.fon")); }}));

}  // namespace
