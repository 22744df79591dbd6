// Drawing packed DIBs onto a device context: copies, stretches and palettes.
#include "dib/dib_draw.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "dib/dib_file.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"
#include "platform/kernel/kernel.h"
#include "tests/support/palette_entries.h"
#include "tests/support/surface_check.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_dib.h"

using testing_dib::PatternDib;
using testing_dib::PixelModel;
using testing_dib::SurfaceMatches;
using testing_dib::TestDib;
using testing_support::Put16;
using testing_support::Put32;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

// The colour the surface starts with. The picture models return nullopt for a pixel the drawing
// must leave alone, and that pixel is then compared with this colour.
constexpr std::uint32_t kUntouched = 0x00ABCDEF;

// A packed DIB made of the given bytes, as another producer might hand it out.
PackedDib BlockOf(const std::vector<std::uint8_t>& bytes)
{
    // A moveable block is known by its handle, so the bytes are reached through a lock, which is
    // given back before the handle is returned. The caller owns the block and frees it with
    // FreeDib.
    PackedDib dib = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(bytes.size()));
    std::memcpy(GlobalLock(dib), bytes.data(), bytes.size());
    GlobalUnlock(dib);
    return dib;
}

// Gives each test its own surface, device context and folder, and compares the counts of GDI
// objects and memory blocks at the end with those at the start.
class DibDraw : public ::testing::Test {
protected:
    ~DibDraw() override
    {
        // The context was created after the object count was taken, so it has to go before the
        // counts are compared. The test body's locals, its CPalette objects among them, are
        // already destroyed here.
        DeleteSurfaceDC(m_dc);
        EXPECT_EQ(GdiObjectCount(), m_objects) << "a GDI object was left behind";
        EXPECT_EQ(GlobalBlockCount(), m_blocks) << "a memory block was left behind";
    }

    // Writes the picture as a file and loads it with the reader.
    PackedDib Load(const TestDib& dib)
    {
        // The running number gives a second Load in the same test a file of its own.
        const std::string path = m_dir / ("picture" + std::to_string(m_files++) + ".bmp");
        WriteFile(path, dib.File());
        PackedDib packed = LoadDibFile(path.c_str());
        // An ASSERT returns without a value and so cannot stand in a function that returns a
        // handle; after a failure the test goes on with a null handle.
        EXPECT_NE(packed, nullptr);
        return packed;
    }
    ::testing::AssertionResult Untouched() const
    {
        return SurfaceMatches(
            m_surface, [](int, int) { return std::nullopt; }, kUntouched);
    }

    // Members are initialised in the order they are declared, so both counts are taken before the
    // context below exists. Moved under m_dc, they would no longer be the state from before the
    // fixture's own objects.
    const std::size_t m_objects = GdiObjectCount();
    const DWORD m_blocks = GlobalBlockCount();
    TempDir m_dir;
    int m_files = 0;
    // Declared before m_dc, which is created from it, and destroyed after the destructor body has
    // deleted that context.
    Surface m_surface{160, 90, kUntouched};
    HDC m_dc = CreateSurfaceDC(m_surface);
};

// The model of an unscaled copy with its top-left pixel at (left, top). For a 100 x 50 picture at
// (30, 20), surface pixel (30, 20) expects picture pixel (0, 0) and (129, 69) expects (99, 49);
// column 130 and row 70 are already outside.
PixelModel CopyAt(const TestDib& dib, int left, int top)
{
    // Captured by value, so the model holds its own copy of the picture and does not depend on the
    // argument's lifetime.
    return [=](int x, int y) -> std::optional<std::uint32_t> {
        if (x < left || x >= left + dib.width || y < top || y >= top + dib.height) return std::nullopt;
        return dib.Expected(x - left, y - top);
    };
}

struct BitsCase {
    int bitCount;
};
// GoogleTest finds this through the namespace of BitsCase and uses it to name the parameter in its
// messages.
void PrintTo(const BitsCase& c, std::ostream* os)
{
    *os << c.bitCount << " bits";
}

class DibDrawBits : public DibDraw, public ::testing::WithParamInterface<BitsCase> {};

TEST_P(DibDrawBits, AtItsOwnSizeEveryPixelIsCopied)
{
    // At (30, 20) the picture leaves a margin on all four sides of the 160 x 90 surface, so a row
    // or column too many would change an untouched pixel.
    const TestDib picture = PatternDib(100, 50, GetParam().bitCount);
    PackedDib dib = Load(picture);
    DrawPackedDib(m_dc, dib, 30, 20, 100, 50);
    EXPECT_TRUE(SurfaceMatches(m_surface, CopyAt(picture, 30, 20), kUntouched));
    EXPECT_EQ(LookUpDC(m_dc)->palette, nullptr);  // the earlier (default) palette is back
    // This mode drops or repeats pixels and does not blend them, which is why the models here can
    // name one source pixel for each surface pixel.
    EXPECT_EQ(LookUpDC(m_dc)->stretchMode, COLORONCOLOR);
    FreeDib(dib);
}

TEST_P(DibDrawBits, AtAnotherWidthItIsStretchedOverTheWholePicture)
{
    const TestDib picture = PatternDib(100, 50, GetParam().bitCount);
    PackedDib dib = Load(picture);
    DrawPackedDib(m_dc, dib, 30, 20, 120, 50);
    PixelModel model = [&](int x, int y) -> std::optional<std::uint32_t> {
        if (x < 30 || x >= 150 || y < 20 || y >= 70) return std::nullopt;
        // The source column is the one under the centre of the surface column. For offset d it is
        // (2d + 1) * 100 / 240, rounded down: offsets 2 and 3 both give column 2, and offset 119
        // gives 99, the last one.
        return picture.Expected((2 * (x - 30) + 1) * 100 / 240, y - 20);
    };
    EXPECT_TRUE(SurfaceMatches(m_surface, model, kUntouched));
    FreeDib(dib);
}

// The four smaller depths take their colours from a table, 24 bits does not, so both ways of
// drawing are run.
INSTANTIATE_TEST_SUITE_P(Pictures, DibDrawBits,
                         ::testing::Values(BitsCase{1}, BitsCase{2}, BitsCase{4}, BitsCase{8}, BitsCase{24}));

TEST_F(DibDraw, AStretchShowsEveryColumnOnceOrTwice)
{
    // Independent of the exact rounding: 100 columns over 120 show each source
    // column at least once, in order, 20 of them twice.
    TestDib picture = PatternDib(100, 1, 24);
    // Each pixel's colour is its own column number, so the drawn row can be read back as a list of
    // source columns.
    for (int x = 0; x < 100; ++x)
        picture.values[static_cast<std::size_t>(x)] = static_cast<std::uint32_t>(x);
    PackedDib dib = Load(picture);
    DrawPackedDib(m_dc, dib, 0, 0, 120, 1);
    std::vector<std::uint32_t> shown(m_surface.Row(0), m_surface.Row(0) + 120);
    EXPECT_EQ(shown.front(), 0u);
    EXPECT_EQ(shown.back(), 99u);
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    // A sorted row from 0 to 99 with 100 different values shows each column in order; the other 20
    // of the 120 pixels are repeats.
    EXPECT_EQ(std::set<std::uint32_t>(shown.begin(), shown.end()).size(), 100u);
    FreeDib(dib);
}

TEST_F(DibDraw, PaintDibRectCopiesOrStretchesAndReportsScanLines)
{
    const TestDib picture = PatternDib(100, 50, 8);
    PackedDib dib = Load(picture);
    // Target and source are both 100 x 50, which makes this a plain copy; the call with a target
    // 120 wide below is a stretch. Both return the 50 source rows.
    EXPECT_EQ(PaintDibRect(m_dc, RECT{30, 20, 130, 70}, dib, RECT{0, 0, 100, 50}, nullptr), 50);
    EXPECT_TRUE(SurfaceMatches(m_surface, CopyAt(picture, 30, 20), kUntouched));
    EXPECT_EQ(PaintDibRect(m_dc, RECT{0, 0, 120, 50}, dib, RECT{0, 0, 100, 50}, nullptr), 50);

    // A source rectangle counted from the picture's top-left pixel.
    std::fill(m_surface.pixels.begin(), m_surface.pixels.end(), kUntouched);
    // A bottom-up DIB stores its last row first, so the source's top has to be converted. Without
    // that, rows 30 to 33 would be counted from the bottom and show picture rows 19 to 16.
    EXPECT_EQ(PaintDibRect(m_dc, RECT{5, 6, 15, 10}, dib, RECT{40, 30, 50, 34}, nullptr), 4);
    PixelModel part = [&](int x, int y) -> std::optional<std::uint32_t> {
        if (x < 5 || x >= 15 || y < 6 || y >= 10) return std::nullopt;
        // Surface pixel (5, 6) shows picture pixel (40, 30).
        return picture.Expected(x - 5 + 40, y - 6 + 30);
    };
    EXPECT_TRUE(SurfaceMatches(m_surface, part, kUntouched));
    FreeDib(dib);
}

TEST_F(DibDraw, ThePaletteCarriesTheTableInOrder)
{
    const TestDib picture = PatternDib(20, 10, 8);
    PackedDib dib = Load(picture);
    {
        CPalette palette;
        ASSERT_EQ(BuildDibPalette(dib, &palette), TRUE);
        const std::vector<PALETTEENTRY> entries = testing_support::PaletteEntriesOf(palette);
        ASSERT_EQ(entries.size(), 256u);
        for (int i = 0; i < 256; ++i) {
            const std::uint32_t color = picture.colors[static_cast<std::size_t>(i)];
            // A DIB's table stores blue first and a palette entry red first; comparing the
            // assembled colour shows a swap of the two.
            EXPECT_EQ(PixelRgb(entries[i].peRed, entries[i].peGreen, entries[i].peBlue), color) << i;
            EXPECT_EQ(entries[i].peFlags, 0) << i;
        }
    }
    FreeDib(dib);
}

TEST_F(DibDraw, ACorePaletteIsReadFromItsFixedOffset)
{
    // Size field 64: the header functions take the core form, and the palette
    // is read at byte 12 even so.
    std::vector<std::uint8_t> bytes;
    // The size, two 16-bit dimensions, the planes and the bit count take 4 + 4 * 2 = 12 bytes, so
    // the two triples pushed next start at byte 12. One bit per pixel means two entries.
    Put32(bytes, 64);
    Put16(bytes, 2);
    Put16(bytes, 2);
    Put16(bytes, 1);
    Put16(bytes, 1);
    for (std::uint8_t b : {0x10, 0x20, 0x30, 0x40, 0x50, 0x60})
        bytes.push_back(b);  // two RGBTRIPLEs
    // The length is what the size field of 64 would need: 64 bytes, a 6-byte table and two rows of
    // 4 bytes. A table read at byte 64 would find zeros.
    bytes.resize(64 + 6 + 8, 0);
    PackedDib dib = BlockOf(bytes);
    {
        CPalette palette;
        ASSERT_EQ(BuildDibPalette(dib, &palette), TRUE);
        const std::vector<PALETTEENTRY> entries = testing_support::PaletteEntriesOf(palette);
        ASSERT_EQ(entries.size(), 2u);
        // The triples are stored blue, green, red, so 0x10 0x20 0x30 is an entry with red 0x30.
        EXPECT_EQ(entries[0].peRed, 0x30);
        EXPECT_EQ(entries[0].peGreen, 0x20);
        EXPECT_EQ(entries[0].peBlue, 0x10);
        EXPECT_EQ(entries[1].peRed, 0x60);
        EXPECT_EQ(entries[1].peBlue, 0x40);
    }
    // The drawing calls take only the Windows form.
    EXPECT_EQ(PaintDibRect(m_dc, RECT{0, 0, 2, 2}, dib, RECT{0, 0, 2, 2}, nullptr), 0);
    EXPECT_TRUE(Untouched());
    FreeDib(dib);
}

TEST_F(DibDraw, TwentyFourBitsAreDrawnWithoutAPalette)
{
    const TestDib picture = PatternDib(30, 20, 24);
    PackedDib dib = Load(picture);
    CPalette palette;
    EXPECT_EQ(BuildDibPalette(dib, &palette), FALSE);
    // A build that fails attaches nothing to the palette object.
    EXPECT_EQ(palette.m_hObject, nullptr);
    DrawPackedDib(m_dc, dib, 10, 10, 30, 20);
    EXPECT_TRUE(SurfaceMatches(m_surface, CopyAt(picture, 10, 10), kUntouched));
    EXPECT_EQ(LookUpDC(m_dc)->palette, nullptr);
    FreeDib(dib);
}

TEST_F(DibDraw, TheEarlierPaletteIsSelectedAgainAfterwards)
{
    const TestDib picture = PatternDib(30, 20, 4);
    PackedDib dib = Load(picture);
    // A palette of one entry, unlike the picture's sixteen, so the drawing below shows that the
    // picture brings its own colours.
    LOGPALETTE logPalette{0x300, 1, {{1, 2, 3, 0}}};
    HPALETTE earlier = CreatePalette(&logPalette);
    SelectPalette(m_dc, earlier, FALSE);
    DrawPackedDib(m_dc, dib, 0, 0, 30, 20);
    EXPECT_EQ(LookUpDC(m_dc)->palette, earlier);
    EXPECT_TRUE(SurfaceMatches(m_surface, CopyAt(picture, 0, 0), kUntouched));

    // PaintDibRect puts back only a palette that was there: from the default
    // palette it leaves the given one selected.
    CPalette own;
    ASSERT_EQ(BuildDibPalette(dib, &own), TRUE);
    EXPECT_EQ(PaintDibRect(m_dc, RECT{0, 0, 30, 20}, dib, RECT{0, 0, 30, 20}, &own), 20);
    EXPECT_EQ(LookUpDC(m_dc)->palette, earlier);
    // Takes the earlier palette out of the context, so that the next call starts from the default
    // one and DeleteObject below does not meet a selected palette.
    SelectPalette(m_dc, nullptr, TRUE);
    EXPECT_EQ(PaintDibRect(m_dc, RECT{0, 0, 30, 20}, dib, RECT{0, 0, 30, 20}, &own), 20);
    EXPECT_EQ(LookUpDC(m_dc)->palette, static_cast<HPALETTE>(own));
    // The context outlives `own`, so that palette is deselected before its destructor runs.
    SelectPalette(m_dc, nullptr, TRUE);
    DeleteObject(earlier);
    FreeDib(dib);
}

TEST_F(DibDraw, DrawsOnlyInsideTheSurface)
{
    const TestDib picture = PatternDib(100, 50, 8);
    PackedDib dib = Load(picture);
    // The picture covers columns -40 to 59 and rows 60 to 109; on the surface remain columns 0 to
    // 59 and rows 60 to 89, showing picture columns 40 to 99 and rows 0 to 29.
    DrawPackedDib(m_dc, dib, -40, 60, 100, 50);
    EXPECT_TRUE(SurfaceMatches(m_surface, CopyAt(picture, -40, 60), kUntouched));

    std::fill(m_surface.pixels.begin(), m_surface.pixels.end(), kUntouched);
    DrawPackedDib(m_dc, dib, 120, -30, 120, 60);
    PixelModel stretched = [&](int x, int y) -> std::optional<std::uint32_t> {
        if (x < 120 || y >= 30) return std::nullopt;
        // The scale counts from the target's own corner, not from the clipped edge: surface row 0
        // is 30 rows into the target and shows picture row 61 * 50 / 120 = 25.
        return picture.Expected((2 * (x - 120) + 1) * 100 / 240, (2 * (y + 30) + 1) * 50 / 120);
    };
    EXPECT_TRUE(SurfaceMatches(m_surface, stretched, kUntouched));

    std::fill(m_surface.pixels.begin(), m_surface.pixels.end(), kUntouched);
    // Just past the right edge, ending just before the left edge, just below the bottom, and at
    // the far end of the 16-bit range. Each position is tried as a copy and, at 70 x 20, as a
    // stretch.
    for (auto [x, y] : {std::pair{160, 0}, std::pair{-100, 0}, std::pair{0, 90}, std::pair{-32768, -32768}}) {
        DrawPackedDib(m_dc, dib, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), 100, 50);
        DrawPackedDib(m_dc, dib, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), 70, 20);
    }
    EXPECT_TRUE(Untouched());
    FreeDib(dib);
}

TEST_F(DibDraw, APositionNearTheEndOfTheRangeWrapsLikeTheRectangle)
{
    // x + cx wraps at 16 bits; so does the width taken from the rectangle,
    // which keeps this a 1:1 copy far off the surface, not a mirrored stretch
    // back across it.
    const TestDib picture = PatternDib(100, 50, 8);
    PackedDib dib = Load(picture);
    // 32700 + 100 = 32800 wraps to -32736, and -32736 - 32700 = -65436 wraps back to a width of
    // 100.
    DrawPackedDib(m_dc, dib, 32700, 0, 100, 50);
    EXPECT_TRUE(Untouched());
    FreeDib(dib);
}

TEST_F(DibDraw, ANegativeWidthMirrors)
{
    const TestDib picture = PatternDib(100, 50, 8);
    PackedDib dib = Load(picture);
    DrawPackedDib(m_dc, dib, 130, 20, -100, 50);  // covers 30..129, right to left
    PixelModel mirrored = [&](int x, int y) -> std::optional<std::uint32_t> {
        if (x < 30 || x >= 130 || y < 20 || y >= 70) return std::nullopt;
        // Surface column 129 shows picture column 0, and column 30 shows column 99.
        return picture.Expected(129 - x, y - 20);
    };
    EXPECT_TRUE(SurfaceMatches(m_surface, mirrored, kUntouched));
    FreeDib(dib);
}

TEST_F(DibDraw, LoadAndDrawReturnsTheLoadedPicture)
{
    const TestDib picture = PatternDib(40, 30, 8);
    const std::string path = m_dir / "logo.bmp";
    WriteFile(path, picture.File());
    PackedDib dib = LoadAndDrawDib(m_dc, path.c_str(), 3, 4, 40, 30);
    ASSERT_NE(dib, nullptr);
    // The picture is handed out unlocked and belongs to the caller, who frees it.
    EXPECT_EQ(GlobalLockCount(dib), 0);
    EXPECT_TRUE(SurfaceMatches(m_surface, CopyAt(picture, 3, 4), kUntouched));
    FreeDib(dib);

    std::fill(m_surface.pixels.begin(), m_surface.pixels.end(), kUntouched);
    EXPECT_EQ(LoadAndDrawDib(m_dc, (m_dir / "missing.bmp").c_str(), 0, 0, 40, 30), nullptr);
    EXPECT_TRUE(Untouched());
}

TEST_F(DibDraw, BlocksThatDoNotHoldWhatTheirHeaderSaysDrawNothing)
{
    const TestDib picture = PatternDib(16, 8, 8);
    struct Spoiled {
        const char* name;
        std::size_t keep;  // bytes of the packed DIB kept
        DWORD clrUsed;
        LONG height;
    };
    // Header, 256 entries of 4 bytes and eight rows of 16 bytes: 1192 bytes.
    const std::size_t whole = 40 + 1024 + picture.Stride() * 8;
    for (Spoiled spoiled : {Spoiled{"short of rows", whole - 1, 256, 8}, Spoiled{"taller than its rows", whole, 256, 9},
                            Spoiled{"table past the end", whole, 60000, 8}, Spoiled{"header cut", 39, 256, 8},
                            Spoiled{"size field cut", 3, 256, 8}}) {
        std::vector<std::uint8_t> bytes = picture.Packed();
        auto* header = reinterpret_cast<BITMAPINFOHEADER*>(bytes.data());
        // The header is changed while the block is still whole and cut afterwards; in the other
        // order these writes would land past the end of a block of 39 or 3 bytes.
        header->biClrUsed = spoiled.clrUsed;
        header->biHeight = spoiled.height;
        bytes.resize(spoiled.keep);
        PackedDib dib = BlockOf(bytes);
        // The first call would be a copy and the second a stretch, so both ways must check the
        // block before they draw.
        EXPECT_EQ(PaintDibRect(m_dc, RECT{0, 0, 16, 8}, dib, RECT{0, 0, 16, 8}, nullptr), 0) << spoiled.name;
        EXPECT_EQ(PaintDibRect(m_dc, RECT{0, 0, 32, 16}, dib, RECT{0, 0, 16, 8}, nullptr), 0) << spoiled.name;
        DrawPackedDib(m_dc, dib, 0, 0, 16, 8);
        // A refused block must be unlocked again too.
        EXPECT_EQ(GlobalLockCount(dib), 0) << spoiled.name;
        FreeDib(dib);
    }
    EXPECT_TRUE(Untouched());

    // A table longer than the block gives no palette.
    std::vector<std::uint8_t> bytes = picture.Header();
    // 60000 entries of 4 bytes would take 240000 bytes.
    reinterpret_cast<BITMAPINFOHEADER*>(bytes.data())->biClrUsed = 60000;
    PackedDib dib = BlockOf(bytes);
    CPalette palette;
    EXPECT_EQ(BuildDibPalette(dib, &palette), FALSE);
    FreeDib(dib);
}

TEST_F(DibDraw, ZeroAndDeadHandlesFail)
{
    CPalette palette;
    EXPECT_EQ(BuildDibPalette(nullptr, &palette), FALSE);
    EXPECT_EQ(PaintDibRect(m_dc, RECT{0, 0, 4, 4}, nullptr, RECT{0, 0, 4, 4}, nullptr), 0);
    DrawPackedDib(m_dc, nullptr, 0, 0, 4, 4);
    PackedDib dead = Load(PatternDib(4, 4, 8));
    // The handle keeps its value after the free, so a check for null alone would not stop the
    // calls below.
    FreeDib(dead);
    EXPECT_EQ(BuildDibPalette(dead, &palette), FALSE);
    EXPECT_EQ(PaintDibRect(m_dc, RECT{0, 0, 4, 4}, dead, RECT{0, 0, 4, 4}, nullptr), 0);
    DrawPackedDib(m_dc, dead, 0, 0, 4, 4);
    EXPECT_TRUE(Untouched());
}

}  // namespace
