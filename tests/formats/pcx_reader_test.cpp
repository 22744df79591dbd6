// The PCX reader: headers loaded or refused, run-length decoding, planes, palettes and files cut short.
#include "formats/pcx_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "platform/kernel/kernel.h"
#include "tests/formats/pcx_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using pcx_test::Bytes;
using pcx_test::DibCopy;
using pcx_test::PcxFile;
using testing_support::TempDir;
using testing_support::WriteFile;

// Checks the PCX loader and the size query against files whose decoded bytes are known beforehand.
// A test describes a picture as a PcxFile, serializes it, and hands the bytes to PcxLoad, which
// writes them to a temporary file, loads them, copies the resulting block and checks that no
// global memory is left over. ExpectPixelsFromLines and ExpectColors then compare that copy with
// the decoded lines and with the tables from TestColorMap and TestPalette. Header, run-length and
// size cases sit in tables that drive parameterized tests; cases that need their own steps are
// separate tests.
std::array<std::uint8_t, 48> TestColorMap()
{
    std::array<std::uint8_t, 48> map{};
    for (int i = 0; i < 16; ++i) {
        map[3 * i] = static_cast<std::uint8_t>(i * 16);
        map[3 * i + 1] = static_cast<std::uint8_t>(255 - i * 16);
        map[3 * i + 2] = static_cast<std::uint8_t>(i * 7 + 1);
    }
    return map;
}

Bytes TestPalette()
{
    Bytes palette;
    for (int i = 0; i < 256; ++i) {
        palette.push_back(static_cast<std::uint8_t>(i));
        palette.push_back(static_cast<std::uint8_t>(255 - i));
        // The product wraps from i = 20 on, where 260 is stored as 4; ExpectColors repeats the
        // cast for that reason.
        palette.push_back(static_cast<std::uint8_t>(i * 13));
    }
    return palette;
}

// Loads the bytes from a fresh temporary file and keeps a copy of the block.
class PcxLoad {
public:
    explicit PcxLoad(const Bytes& bytes)
    {
        WriteFile(m_dir / "picture.pcx", bytes);
        DWORD before = GlobalBlockCount();
        m_block = LoadPcxFile((m_dir / "picture.pcx").c_str(), &m_problem);
        if (m_block) m_dib = pcx_test::TakeDib(m_block);
        // A refused file leaves nothing allocated; a loaded one only the block, freed above.
        EXPECT_EQ(GlobalBlockCount(), before);
    }
    bool Loaded() const { return m_block != nullptr; }
    PictureProblem Problem() const { return m_problem; }
    const DibCopy& Dib() const { return m_dib; }

private:
    TempDir m_dir;
    // TakeDib has already freed this block once the constructor is done, so the handle serves as a
    // loaded flag and must not be locked or freed again.
    HGLOBAL m_block = nullptr;
    PictureProblem m_problem = PictureProblem::CannotRead;  // what no load reports for these files
    DibCopy m_dib;
};

// The decoded picture rows must match `lines` (planes x bytes per line each, top line first).
void ExpectPixelsFromLines(const DibCopy& dib, const Bytes& lines, int bytesPerLine, std::size_t lineLength)
{
    const int bits = dib.header.biBitCount;
    for (int y = 0; y < dib.header.biHeight; ++y) {
        // Takes row y out of the joined lines, so `lines` must hold at least biHeight times
        // lineLength bytes. lineLength covers the planes together, while bytesPerLine is the
        // distance from one plane to the next inside the line.
        Bytes line(lines.begin() + y * lineLength, lines.begin() + (y + 1) * lineLength);
        for (int x = 0; x < dib.header.biWidth; ++x) {
            // A failed ASSERT leaves this helper after the first wrong pixel, but the calling test
            // goes on.
            ASSERT_EQ(dib.IndexAt(x, y), pcx_test::ExpectedPcxIndex(line, x, bits, bytesPerLine))
                << "pixel " << x << "," << y;
        }
    }
}

// The file must have been built with the matching test table: TestPalette after the data for 8
// bits, TestColorMap in the header for 4 bits.
void ExpectColors(const DibCopy& dib)
{
    if (dib.header.biBitCount == 8) {
        ASSERT_EQ(dib.colors.size(), 256u);
        for (int i = 0; i < 256; ++i) {
            EXPECT_EQ(dib.colors[i].rgbRed, i);
            EXPECT_EQ(dib.colors[i].rgbGreen, 255 - i);
            EXPECT_EQ(dib.colors[i].rgbBlue, static_cast<std::uint8_t>(i * 13));
            EXPECT_EQ(dib.colors[i].rgbReserved, 0);
        }
        return;
    }
    ASSERT_EQ(dib.colors.size(), 16u);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(dib.colors[i].rgbRed, i * 16);
        EXPECT_EQ(dib.colors[i].rgbGreen, 255 - i * 16);
        EXPECT_EQ(dib.colors[i].rgbBlue, i * 7 + 1);
        EXPECT_EQ(dib.colors[i].rgbReserved, 0);
    }
}

// ---- Headers: what is loaded, what is refused --------------------------------

enum class Trailer { kNone, kMarker12, kMarker11, kMarker0 };

struct HeaderCase {
    const char* name;
    std::uint8_t bits;
    std::uint8_t planes;
    std::uint16_t left, top, right, bottom;
    std::uint16_t bytesPerLine;
    Trailer trailer;
    bool loads;
    int bitCount;  // the rest: what the loaded block says
    int width;
    int height;
    std::uint32_t stride;
    PictureProblem problem = PictureProblem::None;  // why a refused file was refused
};

// GoogleTest finds this overload through the argument's namespace and prints the case name in
// failure messages instead of the struct's raw bytes.
void PrintTo(const HeaderCase& c, std::ostream* out)
{
    *out << c.name;
}

constexpr Trailer kNone = Trailer::kNone;
constexpr Trailer k12 = Trailer::kMarker12;

// Many rows sit at the limits of 8-bit and 16-bit arithmetic. Depth is bits times planes kept to 8
// bits: 2 * 130 = 260 counts as 4 and loads, 8 * 32 = 256 counts as 0 and is refused. Width is
// right - left + 1 in 16 bits, so edges 0 and 65535 give 0. A line of 3002 bytes must load, while
// 3003, or 4 * 751 = 3004, must be refused; so must 4 * 0x4000, which would wrap to 0 in 16 bits.
// Strides round up to 4 bytes: 11 pixels at 4 bits need 6 bytes and get 8.
const HeaderCase kHeaderCases[] = {
    {"OneBitFourPlanes", 1, 4, 0, 0, 15, 2, 2, kNone, true, 4, 16, 3, 8},
    {"FourPlanesWithPaddedPlanes", 1, 4, 0, 0, 10, 2, 3, kNone, true, 4, 11, 3, 8},
    {"Width1At16Colors", 1, 4, 0, 0, 0, 1, 1, kNone, true, 4, 1, 2, 4},
    {"EightBitsMarker12", 8, 1, 0, 0, 9, 1, 10, k12, true, 8, 10, 2, 12},
    {"Width9At8Bits", 8, 1, 0, 0, 8, 2, 10, k12, true, 8, 9, 3, 12},
    {"Edges640x480At8Bits", 8, 1, 0, 0, 639, 479, 640, k12, true, 8, 640, 480, 640},
    {"Edges640x480At16Colors", 1, 4, 0, 0, 639, 479, 80, kNone, true, 4, 640, 480, 320},
    {"EdgesAwayFromOrigin", 8, 1, 100, 50, 109, 52, 10, k12, true, 8, 10, 3, 12},
    {"TotalWrapsTo4", 2, 130, 0, 0, 7, 1, 1, kNone, true, 4, 8, 2, 4},
    {"TotalWrapsTo8", 4, 66, 0, 0, 9, 1, 1, k12, true, 8, 10, 2, 12},
    {"LineFillsTheLineBuffer", 8, 1, 0, 0, 3001, 1, 3002, k12, true, 8, 3002, 2, 3004},
    {"PackedRowFillsTheRowBuffer", 1, 4, 0, 0, 5999, 1, 750, kNone, true, 4, 6000, 2, 3000},
    {"TallestPicture", 8, 1, 0, 0, 3, 65534, 4, k12, true, 8, 4, 65535, 4},
    {"Total1", 1, 1, 0, 0, 7, 1, 1, kNone, false, 0, 0, 0, 0, PictureProblem::Unsupported},
    {"Total2", 1, 2, 0, 0, 7, 1, 1, kNone, false, 0, 0, 0, 0, PictureProblem::Unsupported},
    {"Total2OnePlane", 2, 1, 0, 0, 7, 1, 2, kNone, false, 0, 0, 0, 0, PictureProblem::Unsupported},
    {"Total3", 1, 3, 0, 0, 7, 1, 1, kNone, false, 0, 0, 0, 0, PictureProblem::Unsupported},
    {"Total5", 1, 5, 0, 0, 7, 1, 1, kNone, false, 0, 0, 0, 0, PictureProblem::Unsupported},
    {"Total6", 2, 3, 0, 0, 7, 1, 1, kNone, false, 0, 0, 0, 0, PictureProblem::Unsupported},
    {"Total7", 1, 7, 0, 0, 7, 1, 1, kNone, false, 0, 0, 0, 0, PictureProblem::Unsupported},
    {"Total16", 4, 4, 0, 0, 7, 1, 4, kNone, false, 0, 0, 0, 0, PictureProblem::Unsupported},
    {"Total24", 8, 3, 0, 0, 7, 1, 8, k12, false, 0, 0, 0, 0, PictureProblem::Unsupported},
    {"TotalWrapsTo0", 8, 32, 0, 0, 7, 1, 8, k12, false, 0, 0, 0, 0, PictureProblem::Unsupported},
    {"FourBitsOnePlane", 4, 1, 0, 0, 7, 1, 4, kNone, false, 0, 0, 0, 0, PictureProblem::Unsupported},
    {"TwoBitsTwoPlanes", 2, 2, 0, 0, 7, 1, 2, kNone, false, 0, 0, 0, 0, PictureProblem::Unsupported},
    {"Marker11", 8, 1, 0, 0, 9, 1, 10, Trailer::kMarker11, false, 0, 0, 0, 0, PictureProblem::Damaged},
    {"Marker0", 8, 1, 0, 0, 9, 1, 10, Trailer::kMarker0, false, 0, 0, 0, 0, PictureProblem::Damaged},
    {"EightBitsShorterThanItsPalette", 8, 1, 0, 0, 9, 1, 10, kNone, false, 0, 0, 0, 0, PictureProblem::Damaged},
    {"BytesPerLineTooSmallAt8Bits", 8, 1, 0, 0, 9, 1, 9, k12, false, 0, 0, 0, 0, PictureProblem::Damaged},
    {"BytesPerLineTooSmallAt16Colors", 1, 4, 0, 0, 16, 1, 2, kNone, false, 0, 0, 0, 0, PictureProblem::Damaged},
    {"BytesPerLineZero", 8, 1, 0, 0, 9, 1, 0, k12, false, 0, 0, 0, 0, PictureProblem::Damaged},
    {"LineLongerThanTheLineBuffer", 1, 4, 0, 0, 7, 1, 751, kNone, false, 0, 0, 0, 0, PictureProblem::Unsupported},
    {"WideLineLongerThanTheLineBuffer", 8, 1, 0, 0, 3002, 1, 3003, k12, false, 0, 0, 0, 0, PictureProblem::Unsupported},
    {"PlanesTimesBytesWrapTo0", 1, 4, 0, 0, 7, 1, 0x4000, kNone, false, 0, 0, 0, 0, PictureProblem::Unsupported},
    {"PlanesTimesBytesHuge", 1, 4, 0, 0, 7, 1, 0xFFFF, kNone, false, 0, 0, 0, 0, PictureProblem::Unsupported},
    {"RightEdgeLeftOfLeftEdge", 8, 1, 10, 0, 5, 1, 16, k12, false, 0, 0, 0, 0, PictureProblem::Damaged},
    {"ZeroWidth", 8, 1, 10, 0, 9, 1, 16, k12, false, 0, 0, 0, 0, PictureProblem::Damaged},
    {"BottomEdgeAboveTopEdge", 8, 1, 0, 10, 3, 5, 4, k12, false, 0, 0, 0, 0, PictureProblem::Damaged},
    {"EdgesSpanningTheWholeRangeWrapToZero", 8, 1, 0, 0, 65535, 1, 16, k12, false, 0, 0, 0, 0, PictureProblem::Damaged},
    {"ZeroHeight", 8, 1, 0, 5, 9, 4, 16, k12, false, 0, 0, 0, 0, PictureProblem::Damaged},
};

class PcxHeaderTest : public testing::TestWithParam<HeaderCase> {};

TEST_P(PcxHeaderTest, LoadsOrRefuses)
{
    const HeaderCase& c = GetParam();
    PcxFile file;
    file.bitsPerPixel = c.bits;
    file.planes = c.planes;
    file.left = c.left;
    file.top = c.top;
    file.right = c.right;
    file.bottom = c.bottom;
    file.bytesPerLine = c.bytesPerLine;
    file.colorMap = TestColorMap();
    file.palette = TestPalette();
    if (c.trailer == Trailer::kMarker12) file.paletteMarker = 12;
    if (c.trailer == Trailer::kMarker11) file.paletteMarker = 11;
    // A marker of 0 still counts as set: Serialize writes it and the palette, unlike kNone, where
    // the file ends with the data.
    if (c.trailer == Trailer::kMarker0) file.paletteMarker = 0;
    const std::size_t lineLength = std::size_t{c.planes} * c.bytesPerLine;
    // The cast keeps the subtraction to 16 bits; edges 0 and 65534 give 65535 rows. Refused cases
    // get one row, because their edges may give a meaningless count: top 10 and bottom 5 would
    // come out as 65532.
    const int rows = c.loads ? static_cast<std::uint16_t>(c.bottom - c.top + 1) : 1;
    // The cap keeps refused cases small, such as 4 * 0xFFFF = 262140 bytes per line. Cases that
    // load have lines of 3002 bytes at most and stay whole, which ExpectPixelsFromLines depends
    // on; a loading case above 4000 would need a higher cap.
    Bytes lines = pcx_test::PatternLines(static_cast<int>(std::min<std::size_t>(lineLength, 4000)), rows, 5);
    file.data = pcx_test::EncodePcxRuns(lines);

    PcxLoad load(file.Serialize());
    ASSERT_EQ(load.Loaded(), c.loads);
    EXPECT_EQ(load.Problem(), c.problem) << DescribePictureProblem(load.Problem());
    if (!c.loads) return;
    const DibCopy& dib = load.Dib();
    EXPECT_EQ(dib.header.biSize, 40u);
    EXPECT_EQ(dib.header.biWidth, c.width);
    EXPECT_EQ(dib.header.biHeight, c.height);
    EXPECT_EQ(dib.header.biPlanes, 1);
    EXPECT_EQ(dib.header.biBitCount, c.bitCount);
    EXPECT_EQ(dib.header.biCompression, BI_RGB);
    EXPECT_EQ(dib.header.biSizeImage, c.stride * c.height);
    EXPECT_EQ(dib.header.biXPelsPerMeter, 0);
    EXPECT_EQ(dib.header.biYPelsPerMeter, 0);
    EXPECT_EQ(dib.header.biClrUsed, 1u << c.bitCount);
    EXPECT_EQ(dib.header.biClrImportant, 0u);
    EXPECT_EQ(dib.Stride(), c.stride);
    // Header, four bytes per color, then the rows with nothing between: 16 by 3 pixels at 4 bits
    // gives 40 + 64 + 24 = 128.
    EXPECT_EQ(dib.blockSize, 40 + 4 * (1u << c.bitCount) + c.stride * c.height);
    ExpectColors(dib);
    ExpectPixelsFromLines(dib, lines, c.bytesPerLine, lineLength);
}

// The case names become part of the test names, so they must be unique within the table and
// consist of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Headers, PcxHeaderTest, testing::ValuesIn(kHeaderCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PcxLoader, RefusesAFileShorterThanItsHeader)
{
    Bytes bytes = PcxFile{}.Serialize();
    // A default PcxFile has no data and no palette, so it serializes to exactly the 128-byte
    // header; 100 bytes end inside it.
    bytes.resize(100);
    PcxLoad load(bytes);
    EXPECT_FALSE(load.Loaded());
    EXPECT_EQ(load.Problem(), PictureProblem::EndsInsideData);
    // Without the maker's byte the same bytes are no PCX file at all.
    bytes[0] = 'B';
    PcxLoad other(bytes);
    EXPECT_EQ(other.Problem(), PictureProblem::NotAPicture);
}

TEST(PcxLoader, AHeaderWithoutTheMakersByteThatCannotBeLoadedIsNoPicture)
{
    PcxFile file;
    file.bitsPerPixel = 8;
    file.planes = 3;  // a depth this reader does not load
    Bytes bytes = file.Serialize();
    PcxLoad marked(bytes);
    EXPECT_EQ(marked.Problem(), PictureProblem::Unsupported);
    // The first byte is the sole change, which ties the different answer to it and not to the
    // depth of 8 * 3 = 24.
    bytes[0] = 0;
    PcxLoad unmarked(bytes);
    EXPECT_FALSE(unmarked.Loaded());
    EXPECT_EQ(unmarked.Problem(), PictureProblem::NotAPicture);
}

// The rows the data does not reach repeat its last byte, and the load says
// that the file ended early.
TEST(PcxLoader, DataCutShortLoadsAndSaysSo)
{
    PcxFile file;
    file.bitsPerPixel = 1;
    file.planes = 4;
    file.right = 15;
    file.bottom = 3;
    file.bytesPerLine = 2;
    file.colorMap = TestColorMap();
    const Bytes lines = pcx_test::PatternLines(8, 4, 5);
    file.data = pcx_test::EncodePcxRuns(lines);
    PcxLoad whole(file.Serialize());
    ASSERT_TRUE(whole.Loaded());
    EXPECT_EQ(whole.Problem(), PictureProblem::None);
    // The cut falls in the encoded bytes, so it may part a count byte from its value. How the
    // missing rows are filled is checked by the DataEnds cases of PcxRunTest; here the reported
    // problem matters.
    file.data.resize(file.data.size() / 2);
    PcxLoad cut(file.Serialize());
    ASSERT_TRUE(cut.Loaded());
    EXPECT_EQ(cut.Problem(), PictureProblem::EndsInsideData);
}

// Two bytes of data stand for a run of at most 63: a file whose data cannot
// hold its lines even so is refused before a block is taken, and one that
// can, to the byte (a lone last byte counts as the start of a pair), is
// loaded, whatever it says of the rest.
TEST(PcxLoader, DataThatCannotHoldTheLinesAtTheLongestRunsIsRefused)
{
    const struct {
        Bytes data;
        std::uint16_t rows;  // of 9 bytes each: 256 colors, nine pixels wide
        bool loads;
    } cases[] = {
        {{0xFF, 0x00}, 7, true},          {{0xFF, 0x00}, 8, false},
        {{0xFF, 0x00, 0x00}, 14, true},   {{0xFF, 0x00, 0x00}, 15, false},
    };
    for (const auto& c : cases) {
        PcxFile file;
        file.bitsPerPixel = 8;
        file.planes = 1;
        file.right = 8;
        file.bottom = static_cast<std::uint16_t>(c.rows - 1);
        file.bytesPerLine = 9;
        file.data = c.data;
        file.paletteMarker = 12;
        file.palette = TestPalette();
        PcxLoad load(file.Serialize());
        EXPECT_EQ(load.Loaded(), c.loads) << c.data.size() << " bytes, " << c.rows << " rows";
        if (!c.loads) {
            EXPECT_EQ(load.Problem(), PictureProblem::EndsInsideData) << c.rows << " rows";
        }
    }
}

TEST(PcxLoader, RefusesAMissingFile)
{
    DWORD before = GlobalBlockCount();
    PictureProblem problem = PictureProblem::None;
    EXPECT_EQ(LoadPcxFile("/nonexistent/folder/picture.pcx", &problem), nullptr);
    EXPECT_EQ(problem, PictureProblem::NotFound);
    EXPECT_EQ(GlobalBlockCount(), before);
}

TEST(PcxLoader, OnlyTheWidthsBytesOfALineAreCopied)
{
    // Width 9 in lines of 10 bytes: the tenth byte must not reach the row's padding.
    PcxFile file;
    file.bitsPerPixel = 8;
    file.planes = 1;
    file.right = 8;
    file.bottom = 1;
    file.bytesPerLine = 10;
    file.paletteMarker = 12;
    Bytes lines = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0xEE, 11, 12, 13, 14, 15, 16, 17, 18, 19, 0xEE};
    file.data = pcx_test::EncodePcxRuns(lines);
    PcxLoad load(file.Serialize());
    ASSERT_TRUE(load.Loaded());
    for (int y = 0; y < 2; ++y) {
        const std::uint8_t* row = load.Dib().TopRow(y);
        for (int x = 0; x < 9; ++x)
            EXPECT_EQ(row[x], lines[10 * y + x]);
        // Nine pixels are padded to a stride of 12, so bytes 9 to 11 belong to no pixel, and the
        // raw row is read to reach them. The padding's value is left open, except that it must not
        // be the line's tenth byte.
        for (int x = 9; x < 12; ++x)
            EXPECT_NE(row[x], 0xEE) << "padding byte " << x << " of row " << y;
    }
}

// ---- Run-length decoding -----------------------------------------------------

struct RunCase {
    const char* name;
    int totalBits;  // 4: one bit in four planes; 8: one plane of bytes
    int width;
    int height;
    int bytesPerLine;
    Bytes data;      // encoded
    Bytes expected;  // decoded lines, top line first
};

void PrintTo(const RunCase& c, std::ostream* out)
{
    *out << c.name;
}

Bytes Repeat(std::uint8_t value, int count)
{
    return Bytes(count, value);
}

Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes joined;
    for (const Bytes& part : parts)
        joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

const RunCase kRunCases[] = {
    {"CountByte192AddsNoPixels", 8, 4, 1, 4, {0xC0, 0x55, 1, 2, 3, 4}, {1, 2, 3, 4}},
    {"CountByte192BetweenLiterals", 8, 4, 1, 4, {1, 2, 0xC0, 0xFF, 3, 4}, {1, 2, 3, 4}},
    {"RunOf10CrossesTheLineEnd",
     8,
     8,
     2,
     8,
     {1, 2, 3, 4, 0xCA, 0x77, 9, 10},
     Join({{1, 2, 3, 4}, Repeat(0x77, 10), {9, 10}})},
    {"RunValueKeepsItsTopBits", 8, 4, 1, 4, {0xC3, 0xC5, 0x10}, {0xC5, 0xC5, 0xC5, 0x10}},
    {"LiteralJustBelowTheRunFlags", 8, 2, 1, 2, {0xBF, 0x3F}, {0xBF, 0x3F}},
    {"LongestRun", 8, 63, 1, 63, {0xFF, 0x11}, Repeat(0x11, 63)},
    {"RunCoversSeveralLines", 8, 4, 3, 4, {0xCB, 0x22, 0x01}, Join({Repeat(0x22, 11), {0x01}})},
    {"RunCoversThePaddingByte", 8, 3, 2, 4, {0xC8, 0x33}, Repeat(0x33, 8)},
    {"PendingRunStartsTheNextLinesPlanes",
     4,
     8,
     2,
     1,
     {0x01, 0xC6, 0xF0, 0x0F},
     Join({{0x01}, Repeat(0xF0, 6), {0x0F}})},
    // The data ends early: the rest of the picture is the byte seen last.
    {"DataEndsAfterALiteral", 4, 8, 2, 1, {0x12, 0x34}, Join({{0x12}, Repeat(0x34, 7)})},
    {"DataEndsAfterACountByte", 4, 8, 2, 1, {0x01, 0xC5}, Join({{0x01}, Repeat(0xC5, 7)})},
    {"DataEndsAfterCountByte192", 4, 8, 2, 1, {0x01, 0xC0}, Join({{0x01}, Repeat(0xC0, 7)})},
    {"DataEndsInsideARun", 4, 8, 2, 1, {0xC6, 0xAB}, Repeat(0xAB, 8)},
    {"DataEndsInALaterLine",
     4,
     8,
     3,
     1,
     {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
     Join({{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, Repeat(10, 2)})},
    {"DataEndingAfterOneByte", 4, 8, 2, 1, {0}, Repeat(0, 8)},
};

class PcxRunTest : public testing::TestWithParam<RunCase> {};

TEST_P(PcxRunTest, DecodesTheLines)
{
    const RunCase& c = GetParam();
    PcxFile file;
    file.bitsPerPixel = c.totalBits == 8 ? 8 : 1;
    file.planes = c.totalBits == 8 ? 1 : 4;
    file.right = static_cast<std::uint16_t>(c.width - 1);
    file.bottom = static_cast<std::uint16_t>(c.height - 1);
    file.bytesPerLine = static_cast<std::uint16_t>(c.bytesPerLine);
    file.data = c.data;
    // Eight-bit files need the marker to load, and Serialize then adds the palette after the data.
    // The table's cases that end early therefore use 16 colors, where the file really stops with
    // the last data byte.
    if (c.totalBits == 8) file.paletteMarker = 12;
    PcxLoad load(file.Serialize());
    ASSERT_TRUE(load.Loaded());
    ExpectPixelsFromLines(load.Dib(), c.expected, c.bytesPerLine, std::size_t{file.planes} * c.bytesPerLine);
}

INSTANTIATE_TEST_SUITE_P(Runs, PcxRunTest, testing::ValuesIn(kRunCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PcxLoader, RunSplitAcrossTwoBufferFills)
{
    // 9,999 single bytes fill the first read but one; the count byte is its last
    // byte and the value to repeat comes with the second read.
    constexpr int kWidth = 3000;
    constexpr int kHeight = 5;
    Bytes data;
    Bytes expected;
    for (int i = 0; i < 9999; ++i) {
        // Values stay at 190 or below, under 0xC0, so each byte is a literal and data and picture
        // positions match up to the count byte.
        data.push_back(static_cast<std::uint8_t>(i % 191));
        expected.push_back(data.back());
    }
    data.insert(data.end(), {0xC3, 0x99});
    expected.insert(expected.end(), 3, 0x99);
    // The picture has 15,000 bytes and 10,002 are set so far; literals up to 186 fill the rest.
    while (expected.size() < std::size_t{kWidth} * kHeight) {
        data.push_back(static_cast<std::uint8_t>(expected.size() % 187));
        expected.push_back(data.back());
    }
    ASSERT_EQ(data[9999], 0xC3);
    PcxFile file;
    file.bitsPerPixel = 8;
    file.planes = 1;
    file.right = kWidth - 1;
    file.bottom = kHeight - 1;
    file.bytesPerLine = kWidth;
    file.data = data;
    file.paletteMarker = 12;
    PcxLoad load(file.Serialize());
    ASSERT_TRUE(load.Loaded());
    ExpectPixelsFromLines(load.Dib(), expected, kWidth, kWidth);
}

TEST(PcxLoader, ARunLeftPendingDoesNotReachTheNextFile)
{
    // The first file ends with a run far longer than its last line; the second
    // has one byte of image data, 0, and so must come out as index 0 everywhere.
    PcxFile first;
    first.bottom = 1;
    first.data = {0xC2, 0x0F, 0xFF, 0x77};
    PcxLoad firstLoad(first.Serialize());
    ASSERT_TRUE(firstLoad.Loaded());
    ASSERT_EQ(firstLoad.Dib().IndexAt(7, 1), 0x0F);

    PcxFile second;
    second.bottom = 1;
    second.data = {0x00};
    PcxLoad secondLoad(second.Serialize());
    ASSERT_TRUE(secondLoad.Loaded());
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(secondLoad.Dib().IndexAt(x, y), 0) << x << "," << y;
    }
}

TEST(PcxLoader, SixteenColorPlanesBuildTheIndexFromPlaneZeroUp)
{
    // Pixel x of a one-byte line takes bit k of its index from plane k.
    PcxFile file;
    file.bottom = 0;
    file.colorMap = TestColorMap();
    file.data = pcx_test::EncodePcxRuns({0b10000001, 0b01000001, 0b00100001, 0b00010001});
    PcxLoad load(file.Serialize());
    ASSERT_TRUE(load.Loaded());
    const int expected[8] = {1, 2, 4, 8, 0, 0, 0, 15};
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(load.Dib().IndexAt(x, 0), expected[x]) << "pixel " << x;
    const std::uint8_t* row = load.Dib().TopRow(0);
    // The packed bytes are checked directly as well, so that a nibble order wrong in both the
    // loader and IndexAt would show. Pixels 0 and 1, indexes 1 and 2, make 0x12 with the left
    // pixel in the high half.
    EXPECT_EQ(row[0], 0x12);
    EXPECT_EQ(row[1], 0x48);
    EXPECT_EQ(row[3], 0x0F);
    ExpectColors(load.Dib());
}

// ---- Size query -------------------------------------------------------------

struct SizeCase {
    const char* name;
    Bytes bytes;
    BOOL result;
    // Signed, because edges in the wrong order are reported as a negative size.
    std::int16_t width;  // when the result is TRUE
    std::int16_t height;
};

void PrintTo(const SizeCase& c, std::ostream* out)
{
    *out << c.name;
}

Bytes HeaderWithEdges(std::uint16_t left, std::uint16_t top, std::uint16_t right, std::uint16_t bottom,
                      std::uint8_t bits, std::uint8_t planes)
{
    PcxFile file;
    file.left = left;
    file.top = top;
    file.right = right;
    file.bottom = bottom;
    file.bitsPerPixel = bits;
    file.planes = planes;
    return file.Serialize();
}

Bytes Truncated(Bytes bytes, std::size_t size)
{
    bytes.resize(size);
    return bytes;
}

// The size query looks at the edges and not at whether the loader could use the file: a depth of 8
// * 3 = 24 is measured, and edges 10 and 5 give 5 - 10 + 1 = -4, which LoadPcxFile is expected to
// refuse as damaged.
const SizeCase kSizeCases[] = {
    {"Edges640x480", HeaderWithEdges(0, 0, 639, 479, 8, 1), TRUE, 640, 480},
    {"EdgesAwayFromOrigin", HeaderWithEdges(20, 30, 119, 79, 1, 4), TRUE, 100, 50},
    {"TotalTheLoaderRefuses", HeaderWithEdges(0, 0, 31, 15, 8, 3), TRUE, 32, 16},
    {"RightEdgeLeftOfLeftEdge", HeaderWithEdges(10, 0, 5, 0, 8, 1), TRUE, -4, 1},
    {"HeaderOnly", Truncated(HeaderWithEdges(0, 0, 3, 2, 8, 1), 128), TRUE, 4, 3},
    {"ShorterThanAHeader", Truncated(HeaderWithEdges(0, 0, 3, 2, 8, 1), 127), FALSE, 0, 0},
    {"EmptyFile", {}, FALSE, 0, 0},
};

class PcxSizeTest : public testing::TestWithParam<SizeCase> {};

TEST_P(PcxSizeTest, ReportsTheEdgesOrLeavesTheSizeAlone)
{
    const SizeCase& c = GetParam();
    TempDir dir;
    // A file measured just before leaves its header behind in the reader.
    WriteFile(dir / "earlier.pcx", HeaderWithEdges(0, 0, 799, 599, 8, 1));
    SIZE earlier{};
    ASSERT_EQ(GetPcxFileSize((dir / "earlier.pcx").c_str(), &earlier), TRUE);
    // Without this the stale-header check proves nothing: had the query kept these edges, a short
    // file could come back as 800 by 600.
    ASSERT_EQ(earlier.cx, 800);

    WriteFile(dir / "picture.pcx", c.bytes);
    SIZE size{111, 222};
    EXPECT_EQ(GetPcxFileSize((dir / "picture.pcx").c_str(), &size), c.result);
    EXPECT_EQ(size.cx, c.result ? c.width : 111);
    EXPECT_EQ(size.cy, c.result ? c.height : 222);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PcxSizeTest, testing::ValuesIn(kSizeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PcxSize, AMissingFileLeavesTheSizeAlone)
{
    SIZE size{111, 222};
    EXPECT_EQ(GetPcxFileSize("/nonexistent/folder/picture.pcx", &size), FALSE);
    EXPECT_EQ(size.cx, 111);
    EXPECT_EQ(size.cy, 222);
}

}  // namespace
