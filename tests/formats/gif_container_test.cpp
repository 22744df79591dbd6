// The GIF container: signature, logical screen, canvas header and colors, the
// walk over the blocks, and files cut short or too large to hold.
#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>

#include "formats/gif_reader.h"
#include "platform/kernel/kernel.h"
#include "tests/formats/gif_canvas.h"
#include "tests/support/temp_dir.h"

using gif_test::Bytes;
using gif_test::GifBuilder;
using gif_test::GifImageSpec;
using gif_test::LoadGifBytes;
using gif_test::TestColor;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

// What GetGifFileSize returned, together with the size as it left it.
struct SizeResult {
    BOOL found;
    SIZE size;
};

SizeResult QuerySize(const Bytes& bytes)
{
    TempDir folder;
    WriteFile(folder / "size.gif", bytes);
    // A screen size read from a file is never -7 by -9 here, so finding these values afterwards
    // shows that the call wrote nothing.
    SizeResult result{FALSE, {-7, -9}};
    result.found = GetGifFileSize((folder / "size.gif").c_str(), &result.size);
    return result;
}

// Keeps embedded zero bytes, provided the string was built with an explicit length.
Bytes Text(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// A one-pixel image of color index `value` at (x, y).
GifImageSpec Dot(int x, int y, std::uint8_t value, int minCodeSize = 2)
{
    GifImageSpec dot;
    dot.left = x;
    dot.top = y;
    dot.width = dot.height = 1;
    dot.minCodeSize = minCodeSize;
    dot.pixels = {value};
    return dot;
}

// ---- Signature and version ---------------------------------------------------

struct SignatureCase {
    const char* name;
    // Stands in front of the screen fields, in the place of the signature and version.
    std::string head;
    bool isGif;
};

void PrintTo(const SignatureCase& c, std::ostream* os)
{
    *os << c.name;
}

class GifSignature : public ::testing::TestWithParam<SignatureCase> {};

TEST_P(GifSignature, BothOperationsAgreeOnWhatIsAGif)
{
    const SignatureCase& c = GetParam();
    Bytes bytes = Text(c.head);
    bytes.insert(bytes.end(), {0x20, 0x00, 0x08, 0x00, 0x00, 0x00, 0x00, 0x3B});
    SizeResult result = QuerySize(bytes);
    auto canvas = LoadGifBytes(bytes);
    if (c.isGif) {
        EXPECT_TRUE(result.found);
        EXPECT_EQ(result.size.cx, 32);
        EXPECT_EQ(result.size.cy, 8);
        ASSERT_TRUE(canvas);
        EXPECT_EQ(canvas->width(), 32);
    } else {
        EXPECT_FALSE(result.found);
        EXPECT_EQ(result.size.cx, -7) << "the size was written although the file is no GIF";
        EXPECT_EQ(result.size.cy, -9);
        EXPECT_FALSE(canvas);
    }
}

INSTANTIATE_TEST_SUITE_P(Versions, GifSignature,
                         ::testing::Values(SignatureCase{"Gif87a", "GIF87a", true},
                                           SignatureCase{"Gif89a", "GIF89a", true},
                                           SignatureCase{"Version88a", "GIF88a", false},
                                           SignatureCase{"SmallLetters", "gif89a", false},
                                           SignatureCase{"SmallVersionLetter", "GIF89A", false},
                                           SignatureCase{"OtherFormat", "\x89PNG\r\n", false},
                                           SignatureCase{"BitmapHeader", "BM6\x00\x00\x00", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GifSignatureFile, ShortOrMissingFilesAreNoGifs)
{
    // Each head is shorter than the six bytes of signature and version, down to an empty file.
    // LoadGifBytes also checks that the refusal leaves no global block allocated.
    for (const std::string head : {"", "G", "GIF8", "GIF89"}) {
        SizeResult result = QuerySize(Text(head));
        EXPECT_FALSE(result.found) << '"' << head << '"';
        EXPECT_FALSE(LoadGifBytes(Text(head))) << '"' << head << '"';
    }
    TempDir folder;
    SIZE size{-7, -9};
    EXPECT_FALSE(GetGifFileSize((folder / "missing.gif").c_str(), &size));
    EXPECT_EQ(size.cx, -7);
    EXPECT_EQ(LoadGifFile((folder / "missing.gif").c_str()), nullptr);
    // A null path is answered like a missing file, with a null handle.
    EXPECT_EQ(LoadGifFile(nullptr), nullptr);
}

TEST(GifSizeQuery, WithoutASizeToFillItAnswersFalse)
{
    TempDir folder;
    WriteFile(folder / "ok.gif", GifBuilder(3, 2, 0, true).Trailer().bytes());
    // The file is valid, so the null size alone causes the refusal; the last call below proves it
    // by succeeding on the same file.
    EXPECT_FALSE(GetGifFileSize((folder / "ok.gif").c_str(), nullptr));
    SIZE size{};
    EXPECT_FALSE(GetGifFileSize(nullptr, &size));
    EXPECT_TRUE(GetGifFileSize((folder / "ok.gif").c_str(), &size));
}

// ---- Size query --------------------------------------------------------------

TEST(GifSizeQuery, ReportsTheLogicalScreenNotTheImage)
{
    // The image is 100 by 50 at (10, 20) on a 320 by 200 screen, so an answer taken from the image
    // descriptor would differ in both numbers.
    GifImageSpec image;
    image.left = 10;
    image.top = 20;
    image.width = 100;
    image.height = 50;
    image.minCodeSize = 2;
    image.pixels.assign(100 * 50, 1);
    SizeResult result = QuerySize(GifBuilder(320, 200, 1, true).Image(image).Trailer().bytes());
    ASSERT_TRUE(result.found);
    EXPECT_EQ(result.size.cx, 320);
    EXPECT_EQ(result.size.cy, 200);
}

TEST(GifSizeQuery, SizesAboveThe16BitSignedRangeComeBackAsTheirBitPattern)
{
    SizeResult result = QuerySize(GifBuilder(65535, 40000, 0, false).bytes());
    ASSERT_TRUE(result.found);
    // Compares only the low 16 bits, so the test accepts 40000 as well as its signed 16-bit
    // reading, -25536. Callers that need the true size have to make the same cast.
    EXPECT_EQ(static_cast<WORD>(result.size.cx), 65535);
    EXPECT_EQ(static_cast<WORD>(result.size.cy), 40000);
}

TEST(GifSizeQuery, FieldsCutByTheEndOfTheFileReadAsZero)
{
    // Nine bytes: the signature, a whole width of 0x0140 = 320 and only the low byte of the
    // height. The missing high byte counts as zero, which gives 7.
    SizeResult result = QuerySize(Text(std::string("GIF89a\x40\x01\x07", 9)));
    ASSERT_TRUE(result.found);
    EXPECT_EQ(result.size.cx, 320);
    EXPECT_EQ(result.size.cy, 7);
}

// ---- Depth, header and colors ------------------------------------------------

struct DepthCase {
    // The size field N of the screen descriptor stands for 2 << N colors. The canvas takes the
    // next depth of 1, 4 or 8 bits that can hold them: N = 2 means 8 colors, which need 3 bits and
    // get 4, so colorsUsed is 16 and rowsAt is 40 + 4 * 16 = 104.
    int sizeField;
    WORD bitCount;
    DWORD colorsUsed;
    DWORD rowsAt;
};

void PrintTo(const DepthCase& c, std::ostream* os)
{
    *os << "N" << c.sizeField;
}

class GifDepth : public ::testing::TestWithParam<std::tuple<DepthCase, bool>> {};

TEST_P(GifDepth, FollowsTheGlobalTableSize)
{
    const auto& [c, globalTable] = GetParam();
    // At 13 pixels no depth fills its rows exactly: 8 bits need 13 bytes and take 16, so a size
    // computed without the row padding would fail.
    const int width = 13;
    const int height = 3;
    auto canvas = LoadGifBytes(GifBuilder(width, height, c.sizeField, globalTable).Trailer().bytes());
    ASSERT_TRUE(canvas);
    const BITMAPINFOHEADER& h = canvas->header;
    EXPECT_EQ(h.biSize, 40u);
    EXPECT_EQ(h.biWidth, width);
    EXPECT_EQ(h.biHeight, height);
    EXPECT_EQ(h.biPlanes, 1);
    EXPECT_EQ(h.biBitCount, c.bitCount);
    EXPECT_EQ(h.biCompression, BI_RGB);
    EXPECT_EQ(h.biXPelsPerMeter, 2953);
    EXPECT_EQ(h.biYPelsPerMeter, 2953);
    EXPECT_EQ(h.biClrUsed, c.colorsUsed);
    EXPECT_EQ(40 + 4 * h.biClrUsed, c.rowsAt);
    const DWORD stride = static_cast<DWORD>(DibRowStride(width, c.bitCount));
    EXPECT_EQ(h.biSizeImage, stride * height);
    // The block has room for the header and 256 colors (40 + 1024 = 1064) at every depth, even
    // where the rows start earlier. Shallow canvases therefore have spare bytes behind their rows.
    EXPECT_EQ(canvas->blockSize, stride * height + 1064);

    const int entries = 2 << c.sizeField;
    // biClrImportant holds the number of entries in the table that was read and stays 0 without
    // one, while biClrUsed follows the depth in both cases. Other tests here use it to tell
    // whether a table was taken.
    EXPECT_EQ(h.biClrImportant, globalTable ? static_cast<DWORD>(entries) : 0u);
    for (int i = 0; i < 256; ++i) {
        const RGBQUAD& q = canvas->colors[i];
        // Entries past the table must be zero. On shallow canvases the later ones overlap the rows
        // and the spare bytes, so this also checks that those were cleared; it holds only because
        // no image is drawn.
        gif_test::Rgb expected = (globalTable && i < entries) ? TestColor(i) : gif_test::Rgb{0, 0, 0};
        EXPECT_EQ((gif_test::Rgb{q.rgbRed, q.rgbGreen, q.rgbBlue}), expected) << "entry " << i;
        EXPECT_EQ(q.rgbReserved, 0) << "entry " << i;
    }
    for (std::uint8_t byte : canvas->rows)
        EXPECT_EQ(byte, 0);
}

// Runs each of the eight size fields with and without a global table, sixteen cases in all. The
// depth must come out the same either way.
INSTANTIATE_TEST_SUITE_P(SizeFields, GifDepth,
                         ::testing::Combine(::testing::Values(DepthCase{0, 1, 2, 48}, DepthCase{1, 4, 16, 104},
                                                              DepthCase{2, 4, 16, 104}, DepthCase{3, 4, 16, 104},
                                                              DepthCase{4, 8, 256, 1064}, DepthCase{5, 8, 256, 1064},
                                                              DepthCase{6, 8, 256, 1064}, DepthCase{7, 8, 256, 1064}),
                                            ::testing::Bool()),
                         [](const auto& info) {
                             // Test names must be unique and may not contain punctuation, so both
                             // parameters are joined into one word such as N3WithoutTable.
                             std::ostringstream name;
                             name << 'N' << std::get<0>(info.param).sizeField
                                  << (std::get<1>(info.param) ? "WithTable" : "WithoutTable");
                             return name.str();
                         });

TEST(GifColors, AGlobalTableCutByTheEndOfTheFileLeavesZeros)
{
    Bytes bytes = GifBuilder(4, 4, 1, false).bytes();
    // Byte 10 holds the screen flags, and bit 0x80 announces a global table. Setting it by hand
    // keeps the builder from appending the colors itself. Size field 1 promises four entries, or
    // 12 bytes, and the five that follow fill entry 0 and the red and green of entry 1.
    bytes[10] |= 0x80;  // four entries announced, five bytes present
    bytes.insert(bytes.end(), {10, 20, 30, 40, 50});
    auto canvas = LoadGifBytes(bytes);
    ASSERT_TRUE(canvas);
    EXPECT_EQ(canvas->header.biClrImportant, 4u);
    EXPECT_EQ(canvas->colors[0].rgbRed, 10);
    EXPECT_EQ(canvas->colors[0].rgbGreen, 20);
    EXPECT_EQ(canvas->colors[0].rgbBlue, 30);
    EXPECT_EQ(canvas->colors[1].rgbRed, 40);
    EXPECT_EQ(canvas->colors[1].rgbGreen, 50);
    EXPECT_EQ(canvas->colors[1].rgbBlue, 0);
    EXPECT_EQ(canvas->colors[2].rgbRed, 0);
}

// ---- Images without a usable color table ---------------------------------------

TEST(GifColors, NoGlobalTableAndATooLargeLocalTableEndTheWalk)
{
    GifImageSpec image = Dot(0, 0, 1);
    image.localSizeField = 1;  // 4 entries on a 2-color canvas
    // This image would be drawable, with two local colors on a two-color canvas. It must still
    // stay undrawn, which shows that the refused table ends the walk instead of skipping one
    // image.
    GifImageSpec fits = Dot(1, 0, 1);
    fits.localSizeField = 0;
    auto canvas = LoadGifBytes(GifBuilder(8, 2, 0, false).Image(image).Image(fits).Trailer().bytes());
    ASSERT_TRUE(canvas);
    EXPECT_EQ(canvas->header.biBitCount, 1);
    EXPECT_EQ(canvas->header.biClrImportant, 0u) << "the refused table was read";
    EXPECT_EQ(canvas->colors[0].rgbRed, 0);
    for (std::uint8_t byte : canvas->rows)
        EXPECT_EQ(byte, 0) << "an image after the refused one was drawn";
}

TEST(GifColors, AnImageWithNoTableAtAllEndsTheWalk)
{
    // The image with its own table comes second, so a walk that only skipped the first one would
    // set pixel 1.
    GifImageSpec withTable = Dot(1, 0, 1);
    withTable.localSizeField = 0;
    auto canvas = LoadGifBytes(GifBuilder(8, 2, 0, false).Image(Dot(0, 0, 1)).Image(withTable).Trailer().bytes());
    ASSERT_TRUE(canvas);
    EXPECT_EQ(canvas->Pixel(0, 0), 0);
    EXPECT_EQ(canvas->Pixel(1, 0), 0) << "the walk went on after an image without colors";
}

TEST(GifCanvas, HeaderAndTrailerOnlyGiveAnEmptyCanvas)
{
    auto canvas = LoadGifBytes(GifBuilder(37, 11, 7, true).Trailer().bytes());
    ASSERT_TRUE(canvas);
    EXPECT_EQ(canvas->header.biClrImportant, 256u);
    // 37 pixels at 8 bits are padded to 40 bytes per row, for 11 rows.
    ASSERT_EQ(canvas->rows.size(), 40u * 11);
    for (std::uint8_t byte : canvas->rows)
        EXPECT_EQ(byte, 0);
}

// ---- The block walk ------------------------------------------------------------

struct WalkCase {
    const char* name;
    // Placed right after the first image's data, so its first byte is read where a block
    // introducer is expected.
    Bytes between;  // bytes between a first and a second image
    bool secondDrawn;
};

void PrintTo(const WalkCase& c, std::ostream* os)
{
    *os << c.name;
}

class GifBlockWalk : public ::testing::TestWithParam<WalkCase> {};

TEST_P(GifBlockWalk, GoesOnOrEndsByTheIntroducer)
{
    const WalkCase& c = GetParam();
    auto canvas = LoadGifBytes(
        GifBuilder(4, 1, 7, true).Image(Dot(0, 0, 1)).Raw(c.between).Image(Dot(1, 0, 2)).Trailer().bytes());
    ASSERT_TRUE(canvas) << "the canvas must come back whatever the walk met";
    // The first image is complete before the bytes under test, so its pixel must survive however
    // the walk ends. The second pixel is 2 if the walk got through them and 0 if it stopped.
    EXPECT_EQ(canvas->Pixel(0, 0), 1);
    EXPECT_EQ(canvas->Pixel(1, 0), c.secondDrawn ? 2 : 0);
}

// Zero bytes between blocks are passed over, and an extension is skipped sub-block by sub-block up
// to its zero length. The plain text case carries 0x2C, 0x3B and 0x21 as data, so a walk that
// searched for introducers byte by byte would go astray there. Any other introducer ends the walk
// like a trailer does.
INSTANTIATE_TEST_SUITE_P(
    Introducers, GifBlockWalk,
    ::testing::Values(WalkCase{"Nothing", {}, true}, WalkCase{"ZeroBytes", {0, 0, 0}, true},
                      WalkCase{"GraphicControl", {0x21, 0xF9, 4, 1, 0, 0, 0, 0}, true},
                      WalkCase{"CommentInSubBlocks", {0x21, 0xFE, 3, 'a', 'b', 'c', 2, 'd', 'e', 0}, true},
                      WalkCase{"Application",
                               {0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 0, 0, 0},
                               true},
                      WalkCase{"PlainTextHoldingIntroducers", {0x21, 0x01, 4, 0x2C, 0x3B, 0x21, 0x00, 0}, true},
                      WalkCase{"EmptyExtension", {0x21, 0xF9, 0}, true}, WalkCase{"Trailer", {0x3B}, false},
                      WalkCase{"Byte3A", {0x3A}, false}, WalkCase{"ByteFF", {0xFF}, false},
                      WalkCase{"SubBlockSizeAsIntroducer", {0x05}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GifBlockWalkEnd, TheEndOfTheFileEndsTheWalkAnywhere)
{
    // The comment extension spans two sub-blocks of 200 and 100 bytes, so cuts also fall inside a
    // sub-block and on the length byte between the two.
    const Bytes full = GifBuilder(4, 1, 7, true)
                           .Image(Dot(0, 0, 1))
                           .Extension(0xFE, {Bytes(200, 'x'), Bytes(100, 'y')})
                           .Image(Dot(1, 0, 2))
                           .Trailer()
                           .bytes();
    // Every cut of the file still gives the canvas, with what came before the cut.
    for (std::size_t length = 13; length < full.size(); ++length) {
        // The shortest cut keeps 13 bytes, the signature plus the 7-byte screen descriptor, so the
        // later ones run through the color table, both images and the comment.
        auto canvas = LoadGifBytes(Bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(length)));
        ASSERT_TRUE(canvas) << "cut at " << length;
        EXPECT_EQ(canvas->width(), 4);
        // The exact value depends on the cut: 0 before the second image is decoded, 2 once it is,
        // as when only the trailer is missing.
        EXPECT_LE(canvas->Pixel(1, 0), 2) << "cut at " << length;
    }
}

// ---- Truncated and absurd screens ---------------------------------------------

TEST(GifCanvas, AFileEndingInTheScreenDescriptorReadsZeroFields)
{
    // The file ends after the low byte of the height. The missing flags read as zero, which means
    // size field 0, hence 1 bit, and no global table.
    auto canvas = LoadGifBytes(Text(std::string("GIF89a\x05\x00\x03", 9)));
    ASSERT_TRUE(canvas);
    EXPECT_EQ(canvas->width(), 5);
    EXPECT_EQ(canvas->height(), 3);
    EXPECT_EQ(canvas->header.biBitCount, 1);
    EXPECT_EQ(canvas->header.biClrImportant, 0u);

    // The signature alone is enough for a canvas. It is 0 by 0 and its block holds just the header
    // and the room for 256 colors, 1064 bytes.
    auto empty = LoadGifBytes(Text("GIF87a"));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->width(), 0);
    EXPECT_EQ(empty->height(), 0);
    EXPECT_EQ(empty->blockSize, 1064u);
}

TEST(GifCanvas, AnImageDescriptorCutShortStoresNothing)
{
    Bytes bytes = GifBuilder(4, 2, 1, true).bytes();
    // An image introducer followed by three of the nine descriptor bytes, so the width and height
    // of the image are missing.
    bytes.insert(bytes.end(), {0x2C, 0x01, 0x00, 0x00});
    auto canvas = LoadGifBytes(bytes);
    ASSERT_TRUE(canvas);
    for (std::uint8_t byte : canvas->rows)
        EXPECT_EQ(byte, 0);
}

struct ScreenCase {
    const char* name;
    int width;
    int height;
    int sizeField;
    // Whether the loader is expected to return a canvas for this screen size.
    bool allocated;
};

void PrintTo(const ScreenCase& c, std::ostream* os)
{
    *os << c.name;
}

class GifScreenSize : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(GifScreenSize, CanvasesBeyondTheBlockLimitFailCleanly)
{
    const ScreenCase& c = GetParam();
    TempDir folder;
    const std::string path = folder / "screen.gif";
    WriteFile(path, GifBuilder(c.width, c.height, c.sizeField, false).Image(Dot(0, 0, 1)).Trailer().bytes());
    // Calls the loader directly instead of through LoadGifBytes, which avoids copying the rows of
    // a very large canvas. The block counting is therefore repeated here.
    const DWORD before = GlobalBlockCount();
    HGLOBAL canvas = LoadGifFile(path.c_str());
    EXPECT_EQ(canvas != nullptr, c.allocated);
    if (canvas) {
        EXPECT_EQ(GlobalBlockCount(), before + 1);
        GlobalFree(canvas);
    }
    // Holds on both paths: a refused canvas must leave nothing allocated, and an accepted one has
    // just been freed.
    EXPECT_EQ(GlobalBlockCount(), before);
    SIZE size{};
    EXPECT_TRUE(GetGifFileSize(path.c_str(), &size)) << "the size query does not depend on memory";
    // The cast is needed because widths above 32767 may come back negative.
    EXPECT_EQ(static_cast<WORD>(size.cx), c.width);
}

INSTANTIATE_TEST_SUITE_P(Screens, GifScreenSize,
                         ::testing::Values(ScreenCase{"Largest8Bit", 65535, 65535, 7, false},
                                           ScreenCase{"Largest4Bit", 65535, 65535, 3, false},
                                           ScreenCase{"Largest1Bit", 65535, 65535, 0, false},
                                           ScreenCase{"JustAboveTheLimit", 16384, 16384, 7, false},
                                           // Within the limit, but far more pixels than the
                                           // few bytes of data can stand for.
                                           ScreenCase{"Wide1Bit", 65535, 32760, 0, false},
                                           ScreenCase{"Large8Bit", 4096, 4096, 7, false},
                                           ScreenCase{"Wide8Bit", 65535, 1, 7, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
