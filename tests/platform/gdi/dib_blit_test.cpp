// SetDIBitsToDevice and StretchDIBits on memory surfaces, checked pixel by pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"
#include "tests/support/surface_check.h"
#include "tests/support/test_dib.h"

using testing_dib::PatternDib;
using testing_dib::PixelModel;
using testing_dib::SurfaceMatches;
using testing_dib::TestDib;

namespace {

// Draws small generated pictures onto a memory surface and compares the outcome with a computed
// model. A test lays a TestDib out as header and row bytes in DibBuffers, passes those to
// SetDIBitsToDevice or StretchDIBits through the fixture's context, then gives SurfaceMatches a
// PixelModel that returns the expected color, or nullopt where the background must survive. Models
// count picture rows from the top while the calls count source rows from the bottom, so many
// expectations convert between the two. Draws in one test share the fixture's surface, so several
// tests refill it with kUntouched between checks.
constexpr std::uint32_t kUntouched = 0x00ABCDEF;

// A DIB's header and rows in buffers of exactly their size.
struct DibBuffers {
    // Both vectors are filled once from the DIB. A later change to the TestDib reaches only the
    // model, not the bytes that are drawn.
    explicit DibBuffers(const TestDib& dib) : header(dib.Header()), rows(dib.Rows()) {}
    const BITMAPINFO* Info() const { return reinterpret_cast<const BITMAPINFO*>(header.data()); }
    // Writes through this reference change what Info() shows to the next draw, which is how the
    // header tests spoil a valid picture.
    BITMAPINFOHEADER& Fields() { return *reinterpret_cast<BITMAPINFOHEADER*>(header.data()); }
    std::vector<std::uint8_t> header;
    std::vector<std::uint8_t> rows;
};

// m_surface must stay declared before m_dc, because the context is created from it. The destructor
// body runs before members are destroyed, so the context goes while its surface still exists.
class DibBlit : public ::testing::Test {
protected:
    ~DibBlit() override { DeleteSurfaceDC(m_dc); }

    Surface m_surface{64, 48, kUntouched};
    HDC m_dc = CreateSurfaceDC(m_surface);
};

// The model of a 1:1 copy: destination (x, y) shows picture pixel
// (x - left + firstColumn, y - top + firstRow), top-down, inside the box.
PixelModel CopyModel(const TestDib& dib, int left, int top, int width, int height, int firstColumn, int firstRow)
{
    // Captures by value, so the model holds its own copy of the DIB and stays valid whatever
    // happens to the caller's.
    return [=](int x, int y) -> std::optional<std::uint32_t> {
        if (x < left || x >= left + width || y < top || y >= top + height) return std::nullopt;
        // With left 20 and firstColumn 3, x = 20 gives column 3 and x = 29 gives column 12.
        return dib.Expected(x - left + firstColumn, y - top + firstRow);
    };
}

struct BitCountCase {
    int bitCount;
};
// GoogleTest finds this overload by argument-dependent lookup and uses it to name the parameter in
// failure messages, instead of dumping its bytes.
void PrintTo(const BitCountCase& c, std::ostream* os)
{
    *os << c.bitCount << " bits";
}

class DibBlitBits : public DibBlit, public ::testing::WithParamInterface<BitCountCase> {};

TEST_P(DibBlitBits, CopiesEveryPixelToItsPlace)
{
    // At 1 bit, 37 pixels take 4 full bytes and 5 bits, padded to 8 bytes. At 24 bits they take
    // 111 bytes, padded to 112.
    const TestDib dib = PatternDib(37, 11, GetParam().bitCount);  // odd width: padded rows, partial bytes
    DibBuffers buffers(dib);
    EXPECT_EQ(SetDIBitsToDevice(m_dc, 5, 3, 37, 11, 0, 0, 0, 11, buffers.rows.data(), buffers.Info(), DIB_RGB_COLORS),
              11);
    EXPECT_TRUE(SurfaceMatches(m_surface, CopyModel(dib, 5, 3, 37, 11, 0, 0), kUntouched));
}

// The call supplies all 11 rows but returns 4, the number of rows the source rectangle takes from
// them. Column 3 is the fourth bit of its byte at 1 bit, the last pair at 2 bits and the low half
// of the second byte at 4 bits, so the copy cannot start on a whole byte at these depths.
TEST_P(DibBlitBits, CopiesASourceRectangleCountedFromTheBottom)
{
    const TestDib dib = PatternDib(37, 11, GetParam().bitCount);
    DibBuffers buffers(dib);
    // Columns 3..12 (an odd start inside a byte), rows 2..5 from the bottom:
    // top-down rows 11 - 2 - 4 = 5 .. 8.
    EXPECT_EQ(SetDIBitsToDevice(m_dc, 20, 30, 10, 4, 3, 2, 0, 11, buffers.rows.data(), buffers.Info(), DIB_RGB_COLORS),
              4);
    EXPECT_TRUE(SurfaceMatches(m_surface, CopyModel(dib, 20, 30, 10, 4, 3, 5), kUntouched));
}

TEST_P(DibBlitBits, StretchesWithTheNearestRowAndColumn)
{
    const TestDib dib = PatternDib(10, 6, GetParam().bitCount);
    DibBuffers buffers(dib);
    // One enlargement, one reduction and one copy at the original size. The expected return is 6
    // each time, because the call reports source rows and not destination rows.
    for (std::pair size : {std::pair{25, 9}, std::pair{7, 4}, std::pair{10, 6}}) {
        const int width = size.first;
        const int height = size.second;
        std::fill(m_surface.pixels.begin(), m_surface.pixels.end(), kUntouched);
        EXPECT_EQ(StretchDIBits(m_dc, 2, 1, width, height, 0, 0, 10, 6, buffers.rows.data(), buffers.Info(),
                                DIB_RGB_COLORS, SRCCOPY),
                  6);
        // The source pixel under the centre of each destination pixel.
        PixelModel model = [&](int x, int y) -> std::optional<std::uint32_t> {
            if (x < 2 || x >= 2 + width || y < 1 || y >= 1 + height) return std::nullopt;
            // The centre of destination pixel d lies at (d + 0.5) * 10 / width. Doubling both
            // sides keeps it in integers, and the division rounds down. For width 7, d = 0 gives
            // 10 / 14 = 0, d = 1 gives 30 / 14 = 2 and d = 6 gives 130 / 14 = 9.
            const int sx = (2 * (x - 2) + 1) * 10 / (2 * width);
            const int sy = (2 * (y - 1) + 1) * 6 / (2 * height);
            return dib.Expected(sx, sy);
        };
        EXPECT_TRUE(SurfaceMatches(m_surface, model, kUntouched)) << width << " x " << height;
    }
}

const BitCountCase kDibBlitBitsCases[] = {
    {.bitCount = 1}, {.bitCount = 2}, {.bitCount = 4}, {.bitCount = 8}, {.bitCount = 24},
};

INSTANTIATE_TEST_SUITE_P(AllBitCounts, DibBlitBits, ::testing::ValuesIn(kDibBlitBitsCases));

// The destination box is sized for the whole picture, yet only 3 rows are supplied. The remaining
// rows of the box must keep the background, and the return value counts the supplied rows.
TEST_F(DibBlit, DrawsOnlyTheRowsOfTheBand)
{
    const TestDib dib = PatternDib(12, 10, 8);
    DibBuffers buffers(dib);
    // Rows 4..6 from the bottom; the bits start at the band's first row.
    const std::uint8_t* band = buffers.rows.data() + 4 * dib.Stride();
    EXPECT_EQ(SetDIBitsToDevice(m_dc, 0, 0, 12, 10, 0, 0, 4, 3, band, buffers.Info(), DIB_RGB_COLORS), 3);
    // Row j from the bottom lands at y = 9 - j: rows 4..6 at y = 3..5.
    EXPECT_TRUE(SurfaceMatches(m_surface, CopyModel(dib, 0, 3, 12, 3, 0, 3), kUntouched));
}

// Rows 8 and 9 are the last of a 10-row picture, so of the 50 announced rows only 2 exist. They
// are the top two and land at y = 1 and y = 0. The buffer ends after them, so the count must be
// cut to the picture height before any row is read.
TEST_F(DibBlit, ABandReachingPastThePictureStopsAtItsTop)
{
    const TestDib dib = PatternDib(12, 10, 8);
    DibBuffers buffers(dib);
    const std::uint8_t* band = buffers.rows.data() + 8 * dib.Stride();
    EXPECT_EQ(SetDIBitsToDevice(m_dc, 0, 0, 12, 10, 0, 0, 8, 50, band, buffers.Info(), DIB_RGB_COLORS), 2);
    EXPECT_TRUE(SurfaceMatches(m_surface, CopyModel(dib, 0, 0, 12, 2, 0, 0), kUntouched));
}

TEST_F(DibBlit, ClipsToTheSurface)
{
    const TestDib dib = PatternDib(30, 20, 8);
    DibBuffers buffers(dib);
    struct Place {
        int x, y;
    };
    // The places cut off the top-left, the bottom-right and all but one pixel: at (-29, 47) only
    // picture pixel (29, 0) remains, at surface (0, 47). Clipping the destination does not lower
    // the returned count, which stays 20.
    for (Place place : {Place{-7, -5}, Place{50, 40}, Place{-29, 47}}) {
        std::fill(m_surface.pixels.begin(), m_surface.pixels.end(), kUntouched);
        EXPECT_EQ(SetDIBitsToDevice(m_dc, place.x, place.y, 30, 20, 0, 0, 0, 20, buffers.rows.data(), buffers.Info(),
                                    DIB_RGB_COLORS),
                  20);
        EXPECT_TRUE(SurfaceMatches(m_surface, CopyModel(dib, place.x, place.y, 30, 20, 0, 0), kUntouched))
            << place.x << "," << place.y;
    }
}

TEST_F(DibBlit, AWhollyOutsideDrawSucceedsAndTouchesNothing)
{
    const TestDib dib = PatternDib(30, 20, 4);
    DibBuffers buffers(dib);
    // At x = -60 the stretched picture covers -60 .. -1 and ends right beside the surface, and 64
    // is the first column past the right edge. The other two are the limits of a signed 16-bit
    // coordinate. One surface check after the loop is enough, since none of the draws may leave a
    // mark.
    for (int x : {-60, 64, -32768, 32767}) {
        EXPECT_EQ(
            SetDIBitsToDevice(m_dc, x, 0, 30, 20, 0, 0, 0, 20, buffers.rows.data(), buffers.Info(), DIB_RGB_COLORS),
            20);
        EXPECT_EQ(StretchDIBits(m_dc, x, 0, 60, 40, 0, 0, 30, 20, buffers.rows.data(), buffers.Info(), DIB_RGB_COLORS,
                                SRCCOPY),
                  20);
    }
    EXPECT_TRUE(SurfaceMatches(
        m_surface, [](int, int) { return std::nullopt; }, kUntouched));
}

TEST_F(DibBlit, HonoursTheOriginAndTheClipRectangle)
{
    const TestDib dib = PatternDib(30, 20, 24);
    DibBuffers buffers(dib);
    // The origin shifts the drawing, while the clip rectangle is given in surface coordinates and
    // does not move with the origin. Drawing at (0, 0) therefore covers x = 10 .. 39 and y = 5 ..
    // 24, of which x = 12 .. 39 and y = 8 .. 24 remain.
    HDC clipped = CreateSurfaceDC(m_surface, POINT{10, 5}, RECT{12, 8, 40, 30});
    EXPECT_EQ(
        SetDIBitsToDevice(clipped, 0, 0, 30, 20, 0, 0, 0, 20, buffers.rows.data(), buffers.Info(), DIB_RGB_COLORS), 20);
    PixelModel model = [&](int x, int y) -> std::optional<std::uint32_t> {
        if (x < 12 || x >= 40 || y < 8 || y >= 25) return std::nullopt;  // clip, and the picture ends at 5 + 20
        return dib.Expected(x - 10, y - 5);
    };
    EXPECT_TRUE(SurfaceMatches(m_surface, model, kUntouched));

    std::fill(m_surface.pixels.begin(), m_surface.pixels.end(), kUntouched);
    EXPECT_EQ(StretchDIBits(clipped, 0, 0, 60, 40, 0, 0, 30, 20, buffers.rows.data(), buffers.Info(), DIB_RGB_COLORS,
                            SRCCOPY),
              20);
    PixelModel stretched = [&](int x, int y) -> std::optional<std::uint32_t> {
        if (x < 12 || x >= 40 || y < 8 || y >= 30) return std::nullopt;
        // At exactly twice the size, the pixel-centre rule reduces to halving the offset. Now the
        // clip's bottom edge at 30 ends the drawing, because the stretched picture would reach y =
        // 44.
        return dib.Expected((x - 10) / 2, (y - 5) / 2);
    };
    EXPECT_TRUE(SurfaceMatches(m_surface, stretched, kUntouched));
    DeleteSurfaceDC(clipped);
}

TEST_F(DibBlit, APixelValueBeyondTheTableDrawsBlack)
{
    struct TableCase {
        int bitCount;
        DWORD clrUsed;
    };
    for (TableCase table : {TableCase{.bitCount = 8, .clrUsed = 4}, TableCase{.bitCount = 4, .clrUsed = 3},
                            TableCase{.bitCount = 1, .clrUsed = 1}, TableCase{.bitCount = 2, .clrUsed = 2}}) {
        // The full table is in memory with bright colors after the entries
        // biClrUsed announces: drawing any of those would show.
        TestDib dib = PatternDib(16, 8, table.bitCount);
        // Must be set before DibBuffers copies the header, so that the drawn bytes and the model
        // agree on the shortened table.
        dib.clrUsed = table.clrUsed;
        // Without at least one pixel value past the table's end, the test would pass without
        // trying the case it is meant for.
        ASSERT_TRUE(std::any_of(dib.values.begin(), dib.values.end(), [&](auto v) { return v >= table.clrUsed; }));
        DibBuffers buffers(dib);
        std::fill(m_surface.pixels.begin(), m_surface.pixels.end(), kUntouched);
        EXPECT_EQ(SetDIBitsToDevice(m_dc, 0, 0, 16, 8, 0, 0, 0, 8, buffers.rows.data(), buffers.Info(), DIB_RGB_COLORS),
                  8);
        EXPECT_TRUE(SurfaceMatches(m_surface, CopyModel(dib, 0, 0, 16, 8, 0, 0), kUntouched)) << table.bitCount;
    }
}

TEST_F(DibBlit, ReadsNoMoreOfTheTableThanTheBitCountAllows)
{
    TestDib dib = PatternDib(16, 4, 4);
    dib.clrUsed = 300;  // more than 16: only 16 exist, and only 16 are read
    DibBuffers buffers(dib);
    // The buffer holds the 40-byte header and 16 entries of 4 bytes, 104 bytes in all. Reading 300
    // entries would run far past its end.
    ASSERT_EQ(buffers.header.size(), 40u + 16 * 4);
    EXPECT_EQ(SetDIBitsToDevice(m_dc, 0, 0, 16, 4, 0, 0, 0, 4, buffers.rows.data(), buffers.Info(), DIB_RGB_COLORS), 4);
    // Changes only the model, after the draw. A count of 0 means the full table for the bit depth,
    // so the expected colors come from all 16 entries.
    dib.clrUsed = 0;
    EXPECT_TRUE(SurfaceMatches(m_surface, CopyModel(dib, 0, 0, 16, 4, 0, 0), kUntouched));
}

TEST_F(DibBlit, NegativeSizesMirrorAStretch)
{
    const TestDib dib = PatternDib(8, 6, 8);
    DibBuffers buffers(dib);
    // A destination width of -8 at x = 20 covers x = 12..19, mirrored.
    EXPECT_EQ(
        StretchDIBits(m_dc, 20, 0, -8, 6, 0, 0, 8, 6, buffers.rows.data(), buffers.Info(), DIB_RGB_COLORS, SRCCOPY), 6);
    PixelModel mirroredX = [&](int x, int y) -> std::optional<std::uint32_t> {
        if (x < 12 || x >= 20 || y >= 6) return std::nullopt;
        // x = 12 shows column 7 and x = 19 shows column 0.
        return dib.Expected(19 - x, y);
    };
    EXPECT_TRUE(SurfaceMatches(m_surface, mirroredX, kUntouched));

    // A negative source height (rows 6 + -6 = 0 .. 5) flips it upside down;
    // both negative is no mirror at all.
    std::fill(m_surface.pixels.begin(), m_surface.pixels.end(), kUntouched);
    EXPECT_EQ(
        StretchDIBits(m_dc, 0, 10, 8, 6, 0, 6, 8, -6, buffers.rows.data(), buffers.Info(), DIB_RGB_COLORS, SRCCOPY), 6);
    // Drawn beside the flipped picture without a refill, at x = 20 .. 27 and y = 10 .. 15, so a
    // single model checks both.
    EXPECT_EQ(
        StretchDIBits(m_dc, 28, 16, -8, -6, 8, 6, -8, -6, buffers.rows.data(), buffers.Info(), DIB_RGB_COLORS, SRCCOPY),
        6);
    PixelModel flipped = [&](int x, int y) -> std::optional<std::uint32_t> {
        if (x < 8 && y >= 10 && y < 16) return dib.Expected(x, 15 - y);
        if (x >= 20 && x < 28 && y >= 10 && y < 16) return dib.Expected(x - 20, y - 10);
        return std::nullopt;
    };
    EXPECT_TRUE(SurfaceMatches(m_surface, flipped, kUntouched));
}

// The source rectangle may reach past the picture on all sides. Only the overlap is drawn, and the
// return value is 6, the picture rows inside it, not the 10 rows asked for.
TEST_F(DibBlit, SourcePixelsOutsideThePictureLeaveTheDestinationAlone)
{
    const TestDib dib = PatternDib(8, 6, 24);
    DibBuffers buffers(dib);
    // Source columns -4..11 and rows -2..7 from the bottom: a 16 x 10 area
    // around the picture, drawn at twice its size.
    EXPECT_EQ(
        StretchDIBits(m_dc, 0, 0, 32, 20, -4, -2, 16, 10, buffers.rows.data(), buffers.Info(), DIB_RGB_COLORS, SRCCOPY),
        6);
    PixelModel model = [&](int x, int y) -> std::optional<std::uint32_t> {
        if (x >= 32 || y >= 20) return std::nullopt;
        // Columns 0 .. 7 appear at x = 8 .. 23. Rows 5 .. 0 appear at y = 4 .. 15, and what
        // surrounds them keeps the background.
        const int column = x / 2 - 4;
        const int row = 7 - y / 2;  // bottom-up: destination top shows source row 7
        if (column < 0 || column >= 8 || row < 0 || row >= 6) return std::nullopt;
        return dib.Expected(column, 5 - row);
    };
    EXPECT_TRUE(SurfaceMatches(m_surface, model, kUntouched));

    // Nothing of the picture at all: nothing drawn, 0 lines.
    EXPECT_EQ(
        StretchDIBits(m_dc, 0, 0, 32, 20, 8, 0, 4, 6, buffers.rows.data(), buffers.Info(), DIB_RGB_COLORS, SRCCOPY), 0);
    EXPECT_EQ(SetDIBitsToDevice(m_dc, 0, 0, 8, 6, 0, 6, 0, 6, buffers.rows.data(), buffers.Info(), DIB_RGB_COLORS), 0);
    // The same model again: the two empty draws must leave the earlier picture exactly as it was.
    EXPECT_TRUE(SurfaceMatches(m_surface, model, kUntouched));
}

// Each source pixel covers 500000000 destination pixels per axis, so x = 63 still maps to (2 * 65
// + 1) * 4 / 4000000000 = 0. The divisor does not fit a signed 32-bit int, and a loop over the
// whole destination would never finish in useful time.
TEST_F(DibBlit, AHugeDestinationCostsOnlyWhatIsVisible)
{
    const TestDib dib = PatternDib(4, 4, 8);
    DibBuffers buffers(dib);
    EXPECT_EQ(StretchDIBits(m_dc, -2, -3, 2000000000, 2000000000, 0, 0, 4, 4, buffers.rows.data(), buffers.Info(),
                            DIB_RGB_COLORS, SRCCOPY),
              4);
    // Everything visible lies in the top-left source pixel.
    EXPECT_TRUE(SurfaceMatches(
        m_surface, [&](int, int) { return dib.Expected(0, 0); }, kUntouched));
}

// Shrinking 9 x 7 to 4 x 3 drops rows and columns, the case in which GDI's BLACKONWHITE and
// WHITEONBLACK normally combine pixels. Here both must give the same pixels as COLORONCOLOR.
TEST_F(DibBlit, EveryStretchModeKeepsColors)
{
    const TestDib dib = PatternDib(9, 7, 8);
    DibBuffers buffers(dib);
    Surface reference(64, 48, kUntouched);
    HDC referenceDc = CreateSurfaceDC(reference);
    SetStretchBltMode(referenceDc, COLORONCOLOR);
    StretchDIBits(referenceDc, 0, 0, 4, 3, 0, 0, 9, 7, buffers.rows.data(), buffers.Info(), DIB_RGB_COLORS, SRCCOPY);
    for (int mode : {BLACKONWHITE, WHITEONBLACK}) {
        SetStretchBltMode(m_dc, mode);
        StretchDIBits(m_dc, 0, 0, 4, 3, 0, 0, 9, 7, buffers.rows.data(), buffers.Info(), DIB_RGB_COLORS, SRCCOPY);
        EXPECT_EQ(m_surface.pixels, reference.pixels) << mode;
    }
    DeleteSurfaceDC(referenceDc);
}

struct FailureCase {
    const char* name;
    // A plain function pointer is enough, because the lambdas in the table capture nothing. Each
    // one changes a header that was valid for an 8 x 4 picture of 8 bits.
    void (*spoil)(BITMAPINFOHEADER& header);
};
void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class DibBlitRefuses : public DibBlit, public ::testing::WithParamInterface<FailureCase> {};

// Both functions must return 0 and leave the surface alone. The rows stay valid, so the spoiled
// header is the only reason to refuse.
TEST_P(DibBlitRefuses, BadHeaders)
{
    const TestDib dib = PatternDib(8, 4, 8);
    DibBuffers buffers(dib);
    GetParam().spoil(buffers.Fields());
    EXPECT_EQ(SetDIBitsToDevice(m_dc, 0, 0, 8, 4, 0, 0, 0, 4, buffers.rows.data(), buffers.Info(), DIB_RGB_COLORS), 0);
    EXPECT_EQ(
        StretchDIBits(m_dc, 0, 0, 16, 8, 0, 0, 8, 4, buffers.rows.data(), buffers.Info(), DIB_RGB_COLORS, SRCCOPY), 0);
    EXPECT_TRUE(SurfaceMatches(
        m_surface, [](int, int) { return std::nullopt; }, kUntouched));
}

const FailureCase kDibBlitRefusesCases[] = {
    {.name = "CoreHeaderSize", .spoil = [](BITMAPINFOHEADER& h) { h.biSize = 12; }},
    {.name = "V4HeaderSize", .spoil = [](BITMAPINFOHEADER& h) { h.biSize = 108; }},
    {.name = "Rle8", .spoil = [](BITMAPINFOHEADER& h) { h.biCompression = BI_RLE8; }},
    {.name = "Bits0", .spoil = [](BITMAPINFOHEADER& h) { h.biBitCount = 0; }},
    {.name = "Bits3", .spoil = [](BITMAPINFOHEADER& h) { h.biBitCount = 3; }},
    {.name = "Bits16", .spoil = [](BITMAPINFOHEADER& h) { h.biBitCount = 16; }},
    {.name = "Bits32", .spoil = [](BITMAPINFOHEADER& h) { h.biBitCount = 32; }},
    {.name = "ZeroWidth", .spoil = [](BITMAPINFOHEADER& h) { h.biWidth = 0; }},
    {.name = "ZeroHeight", .spoil = [](BITMAPINFOHEADER& h) { h.biHeight = 0; }},
    {.name = "NegativeWidth", .spoil = [](BITMAPINFOHEADER& h) { h.biWidth = -8; }},
    {.name = "TopDown", .spoil = [](BITMAPINFOHEADER& h) { h.biHeight = -4; }},
    {.name = "AreaBeyond32Bits",
     .spoil =
         [](BITMAPINFOHEADER& h) {
             // Width times height is about 4.6e18, and at 8 bits a single padded row already takes
             // 2147483648 bytes, one more than a signed 32-bit int holds.
             h.biWidth = 0x7FFFFFFF;
             h.biHeight = 0x7FFFFFFF;
         }},
};

INSTANTIATE_TEST_SUITE_P(Headers, DibBlitRefuses, ::testing::ValuesIn(kDibBlitRefusesCases),
                         [](const ::testing::TestParamInfo<FailureCase>& info) {
                             // GoogleTest builds test names from this string, so the names must be
                             // unique and free of spaces and punctuation.
                             return std::string(info.param.name);
                         });

// Each call departs from a working one in a single argument, so a 0 points at that argument. Sizes
// of zero fail, and a negative height, which mirrors a stretch, is refused by SetDIBitsToDevice.
TEST_F(DibBlit, BadArgumentsFail)
{
    const TestDib dib = PatternDib(8, 4, 8);
    DibBuffers buffers(dib);
    const void* bits = buffers.rows.data();
    const BITMAPINFO* info = buffers.Info();
    EXPECT_EQ(SetDIBitsToDevice(m_dc, 0, 0, 8, 4, 0, 0, 0, 4, nullptr, info, DIB_RGB_COLORS), 0);
    EXPECT_EQ(SetDIBitsToDevice(m_dc, 0, 0, 8, 4, 0, 0, 0, 4, bits, nullptr, DIB_RGB_COLORS), 0);
    EXPECT_EQ(SetDIBitsToDevice(m_dc, 0, 0, 8, 4, 0, 0, 0, 4, bits, info, 1), 0);  // palette indices
    EXPECT_EQ(SetDIBitsToDevice(m_dc, 0, 0, 0, 4, 0, 0, 0, 4, bits, info, DIB_RGB_COLORS), 0);
    EXPECT_EQ(SetDIBitsToDevice(m_dc, 0, 0, 8, -4, 0, 0, 0, 4, bits, info, DIB_RGB_COLORS), 0);
    EXPECT_EQ(SetDIBitsToDevice(m_dc, 0, 0, 8, 4, 0, 0, 0, 0, bits, info, DIB_RGB_COLORS), 0);
    EXPECT_EQ(SetDIBitsToDevice(m_dc, 0, 0, 8, 4, 0, 0, 4, 4, bits, info, DIB_RGB_COLORS), 0);  // band above the top
    EXPECT_EQ(SetDIBitsToDevice(nullptr, 0, 0, 8, 4, 0, 0, 0, 4, bits, info, DIB_RGB_COLORS), 0);
    EXPECT_EQ(StretchDIBits(m_dc, 0, 0, 0, 4, 0, 0, 8, 4, bits, info, DIB_RGB_COLORS, SRCCOPY), 0);
    EXPECT_EQ(StretchDIBits(m_dc, 0, 0, 8, 4, 0, 0, 8, 0, bits, info, DIB_RGB_COLORS, SRCCOPY), 0);
    EXPECT_EQ(StretchDIBits(m_dc, 0, 0, 8, 4, 0, 0, 8, 4, bits, info, DIB_RGB_COLORS, 0x00EE0086), 0);  // SRCPAINT
    EXPECT_EQ(StretchDIBits(m_dc, 0, 0, 8, 4, 0, 0, 8, 4, nullptr, info, DIB_RGB_COLORS, SRCCOPY), 0);
    // A second context on the same surface, deleted at once, gives a handle that used to be valid,
    // while m_dc stays usable.
    HDC dead = CreateSurfaceDC(m_surface);
    DeleteSurfaceDC(dead);
    EXPECT_EQ(StretchDIBits(dead, 0, 0, 8, 4, 0, 0, 8, 4, bits, info, DIB_RGB_COLORS, SRCCOPY), 0);
    EXPECT_TRUE(SurfaceMatches(
        m_surface, [](int, int) { return std::nullopt; }, kUntouched));
}

}  // namespace
