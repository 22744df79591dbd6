// The picture path on one small file of each format and variant: the
// packed DIB it gives must be the picture ImageMagick reads from the file,
// and the size query must tell that picture's size.
#include "formats/picture_path.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dib/dib_file.h"
#include "platform/bitmap.h"
#include "platform/kernel/kernel.h"
#include "tests/support/picture_samples.h"
#include "tests/support/skips.h"
#include "tests/support/temp_dir.h"

using testing_support::PictureSample;
using testing_support::PictureSamples;
using testing_support::TempDir;

namespace {

// Takes over the block: it copies the bytes out, then unlocks and frees it, so the handle is dead
// once this returns. Freeing here lets the caller compare GlobalBlockCount straight afterwards.
std::vector<std::uint8_t> TakeBlock(PackedDib dib)
{
    // This has to run before the GlobalLock below, which raises the count itself. A reader that
    // returned its block still locked would show 1 here.
    EXPECT_EQ(GlobalLockCount(dib), 0) << "handed out locked";
    const auto* bytes = static_cast<const std::uint8_t*>(GlobalLock(dib));
    std::vector<std::uint8_t> copy(bytes, bytes + GlobalSize(dib));
    GlobalUnlock(dib);
    FreeDib(dib);
    return copy;
}

class PicturePath : public ::testing::TestWithParam<PictureSample> {
protected:
    void SetUp() override
    {
        if (!testing_support::HavePictureTools()) QUIRLO_SKIP_MISSING("ImageMagick and netpbm are not installed");
    }
    TempDir m_dir;
};

TEST_P(PicturePath, GivesThePictureImageMagickReads)
{
    const PictureSample& sample = GetParam();
    const auto path = testing_support::MakePictureSample(m_dir.path(), sample);
    ASSERT_TRUE(path);
    const auto reference = testing_support::ReferencePicture(*path);
    ASSERT_TRUE(reference) << "ImageMagick cannot read " << *path;

    // Counted after the sample and its reference are ready, so only the read itself can change the
    // number. It must match again once TakeBlock has freed the one block handed out.
    const DWORD blocks = GlobalBlockCount();
    const PictureRead read = ReadPictureFile(path->c_str());
    // Fatal, because TakeBlock would go on to lock and copy a null handle.
    ASSERT_NE(read.dib, nullptr) << DescribePictureProblem(read.problem);
    EXPECT_EQ(read.problem, PictureProblem::None) << DescribePictureProblem(read.problem);
    EXPECT_STREQ(read.format, sample.format);
    const std::vector<std::uint8_t> block = TakeBlock(read.dib);
    EXPECT_EQ(GlobalBlockCount(), blocks) << "a block was left behind";

    BITMAPINFOHEADER header{};
    // The header is copied out rather than read through a cast pointer, since a byte vector holds
    // no BITMAPINFOHEADER object.
    std::memcpy(&header, block.data(), sizeof header);
    // Accepts 24 bits or a palette depth of up to 8, so a 16-bit or 32-bit result fails even if
    // its pixels would match.
    EXPECT_TRUE(header.biBitCount == 24 || header.biBitCount <= 8) << header.biBitCount;
    EXPECT_EQ(header.biCompression, BI_RGB);
    const auto pixels = testing_support::PackedDibPixels(block);
    ASSERT_TRUE(pixels) << "not a whole packed DIB";
    // An empty string means no difference; otherwise the text says what differs. The tolerance
    // belongs to the sample, so each sample sets its own limit.
    EXPECT_EQ(testing_support::PictureDifference(*reference, *pixels, sample.tolerance), "");

    // No picture has a side of -1, so a query that returns TRUE without filling the size fails the
    // two checks below.
    SIZE size{-1, -1};
    ASSERT_EQ(GetPictureFileSize(path->c_str(), &size), TRUE);
    EXPECT_EQ(size.cx, reference->width);
    EXPECT_EQ(size.cy, reference->height);
}

INSTANTIATE_TEST_SUITE_P(Samples, PicturePath, ::testing::ValuesIn(PictureSamples()),
                         [](const ::testing::TestParamInfo<PictureSample>& info) {
                             // GoogleTest builds the test's name from this, so sample names must
                             // be unique and made of letters, digits and underscores.
                             return std::string(info.param.name);
                         });

}  // namespace

namespace {

using Bytes = std::vector<std::uint8_t>;

// A file with the 40-byte information header (`signature` first) and no
// table or rows after it.
Bytes InfoHeaderOnly(const char* signature, std::int32_t width, std::int32_t height, unsigned bits,
                     std::uint32_t compression)
{
    // The 14-byte file header is these two signature bytes, a file size of 0, a reserved 0 and the
    // offset of the rows. That offset is 54, which is 14 + 40 and also the length of the whole
    // file, so the rows would start just where it ends.
    Bytes b{static_cast<std::uint8_t>(signature[0]), static_cast<std::uint8_t>(signature[1])};
    testing_support::Put32(b, 0);
    testing_support::Put32(b, 0);
    testing_support::Put32(b, 54);
    // A negative height goes through the cast as two's complement: -20 is stored as 0xFFFFFFEC,
    // which marks rows stored top-down.
    for (std::uint32_t field : {40u, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)})
        testing_support::Put32(b, field);
    testing_support::Put16(b, 1);
    testing_support::Put16(b, bits);
    testing_support::Put32(b, compression);
    // The last five fields (image size, two resolutions, colours used, colours important) stay 0.
    // They bring the information header to 12 + 2 + 2 + 4 + 20 = 40 bytes.
    for (int i = 0; i < 5; ++i)
        testing_support::Put32(b, 0);
    return b;
}

// What the picture path says of a file no reader shows.
struct PathCase {
    const char* name;
    Bytes bytes;
    bool sizeKnown;
    SIZE size;  // when known
    PictureProblem problem;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name in failure
// messages instead of dumping the struct's bytes.
void PrintTo(const PathCase& c, std::ostream* os)
{
    *os << c.name;
}

class PicturePathRefuses : public ::testing::TestWithParam<PathCase> {};

// Checks that a refusal gives no handle, leaves no block behind and names the expected problem.
// The size query is judged separately, since it can succeed on a file whose picture cannot be
// read.
TEST_P(PicturePathRefuses, WithTheMostTellingReason)
{
    const PathCase& c = GetParam();
    TempDir dir;
    testing_support::WriteFile(dir / "picture", c.bytes);
    const DWORD blocks = GlobalBlockCount();
    const PictureRead read = ReadPictureFile((dir / "picture").c_str());
    EXPECT_EQ(read.dib, nullptr);
    EXPECT_EQ(read.problem, c.problem) << DescribePictureProblem(read.problem);
    EXPECT_EQ(GlobalBlockCount(), blocks);

    // Odd starting values show whether a failing query left the caller's size alone: when no size
    // is known, 111 and 222 must still be there.
    SIZE size{111, 222};
    EXPECT_EQ(GetPictureFileSize((dir / "picture").c_str(), &size), c.sizeKnown ? TRUE : FALSE);
    const SIZE expected = c.sizeKnown ? c.size : SIZE{111, 222};
    EXPECT_EQ(size.cx, expected.cx);
    EXPECT_EQ(size.cy, expected.cy);
}

// The header-only cases all end at byte 54. TableCutShort promises 8 bits per pixel and so lacks
// its colour table, while TopDownWithoutRows lacks only rows; its height of -20 must be reported
// as 20. ThreeBits has a depth that BMP does not define, yet its size is still known.
INSTANTIATE_TEST_SUITE_P(
    Files, PicturePathRefuses,
    ::testing::Values(
        // Without "BM" only the DIB reader is asked, and its size query answers alone.
        PathCase{.name = "RunLengthWithoutFileHeader",
                 .bytes = InfoHeaderOnly("XY", 30, 20, 8, BI_RLE8),
                 .sizeKnown = true,
                 .size = {30, 20},
                 .problem = PictureProblem::Unsupported},
        // With it the library is asked too, and finds the rows missing.
        PathCase{.name = "TopDownWithoutRows",
                 .bytes = InfoHeaderOnly("BM", 30, -20, 24, BI_RGB),
                 .sizeKnown = true,
                 .size = {30, 20},
                 .problem = PictureProblem::EndsInsideData},
        PathCase{.name = "TableCutShort",
                 .bytes = InfoHeaderOnly("BM", 30, 20, 8, BI_RGB),
                 .sizeKnown = true,
                 .size = {30, 20},
                 .problem = PictureProblem::EndsInsideData},
        PathCase{.name = "ThreeBits",
                 .bytes = InfoHeaderOnly("BM", 30, 20, 3, BI_RGB),
                 .sizeKnown = true,
                 .size = {30, 20},
                 .problem = PictureProblem::Unsupported},
        PathCase{.name = "Text",
                 .bytes = Bytes{'n', 'o', 't', 'e', 's'},
                 .sizeKnown = false,
                 .size = {},
                 .problem = PictureProblem::NotAPicture},
        PathCase{
            .name = "Empty", .bytes = Bytes{}, .sizeKnown = false, .size = {}, .problem = PictureProblem::NotAPicture},
        PathCase{.name = "PngSignatureAlone",
                 .bytes = Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'},
                 .sizeKnown = false,
                 .size = {},
                 .problem = PictureProblem::EndsInsideData}),
    [](const ::testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });

TEST(PicturePathFiles, AMissingFileIsToldApartFromOneThatIsNoPicture)
{
    TempDir dir;
    const PictureRead read = ReadPictureFile((dir / "nowhere.png").c_str());
    EXPECT_EQ(read.dib, nullptr);
    EXPECT_EQ(read.problem, PictureProblem::NotFound);
    // An empty path counts as a file that is not there, not as an empty file, which would give
    // NotAPicture.
    EXPECT_EQ(ReadPictureFile("").problem, PictureProblem::NotFound);
    // As with an unreadable file, the failed query must not write to the size.
    SIZE size{5, 6};
    EXPECT_EQ(GetPictureFileSize((dir / "nowhere.png").c_str(), &size), FALSE);
    EXPECT_EQ(size.cx, 5);
}

}  // namespace
