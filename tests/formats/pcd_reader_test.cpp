// The Photo CD reader: signature, sizes, turned pictures, colors, and files cut short.
#include "formats/pcd_reader.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <ostream>

#include "platform/kernel/kernel.h"
#include "tests/formats/pcd_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using pcd_test::Bytes;
using pcd_test::RgbPicture;
using pcd_test::StoredImage;
using testing_support::TempDir;
using testing_support::WriteFile;

// Writes built image packs to a temporary folder and puts them through the reader's three entry
// points: the signature check, the size query and the loader. Loads go through LoadPcd, which
// turns the block into a picture, frees it and checks that the number of global blocks is back
// where it started. The tests run from refused files through turned pictures, colors and chroma
// averaging to files cut short. Expected pixels come either from the fixture's own conversion or
// from numbers written out in the tables.
class PcdFileOnDisk {
public:
    // m_dir is constructed before this body runs, so Path() already names a place in the folder.
    explicit PcdFileOnDisk(const Bytes& bytes) { WriteFile(Path(), bytes); }
    std::string Path() const { return m_dir / "image.pcd"; }

private:
    TempDir m_dir;
};

// Loads and copies the picture; a failed load must leave nothing allocated.
struct PcdLoadResult {
    // Kept apart from the picture, because an empty picture alone would not tell a refused file
    // from a block of the wrong size.
    bool loaded = false;
    PictureProblem problem = PictureProblem::CannotRead;  // what no load reports for these files
    BITMAPINFOHEADER header{};
    RgbPicture picture;
};

PcdLoadResult LoadPcd(const std::string& path, int resolution)
{
    PcdLoadResult result;
    // TakePcdDib frees the block of a successful load, so the count must return to this value
    // whether the load worked or not.
    DWORD before = GlobalBlockCount();
    HGLOBAL block = LoadPcdFile(path.c_str(), resolution, &result.problem);
    result.loaded = block != nullptr;
    if (block) result.picture = pcd_test::TakePcdDib(block, result.header);
    EXPECT_EQ(GlobalBlockCount(), before);
    return result;
}

void ExpectSamePicture(const RgbPicture& actual, const RgbPicture& expected)
{
    // The sizes are compared first because At() computes its index from each picture's own width.
    // A failed assertion leaves only this helper, at the first difference, so one bad picture does
    // not print thousands of lines.
    ASSERT_EQ(actual.width, expected.width);
    ASSERT_EQ(actual.height, expected.height);
    for (int y = 0; y < expected.height; ++y) {
        for (int x = 0; x < expected.width; ++x) {
            for (int c = 0; c < 3; ++c) {
                ASSERT_EQ(actual.At(x, y)[c], expected.At(x, y)[c]) << "pixel " << x << "," << y << " component " << c;
            }
        }
    }
}

// ---- Signature --------------------------------------------------------------

struct SignatureCase {
    // Doubles as the suffix of the generated test name, so it must be unique within the table and
    // free of spaces and punctuation.
    const char* name;
    Bytes bytes;
    BOOL isPcd;
};

// GoogleTest finds this overload through the type's namespace and prints the case name instead of
// dumping the file's bytes.
void PrintTo(const SignatureCase& c, std::ostream* out)
{
    *out << c.name;
}

// Builds a zero-filled file with the text at offset 2048, cut off where the file ends. The size
// must be above 2048: 2054 leaves room for six of the seven characters.
Bytes WithSignature(std::size_t size, const char* signature)
{
    Bytes bytes(size, 0);
    std::memcpy(&bytes[2048], signature, std::min<std::size_t>(std::strlen(signature), size - 2048));
    return bytes;
}

// 2055 is 2048 plus the seven signature characters, the shortest file that can hold them all. It
// must be accepted, so the signature check may not demand more of the file than that.
const SignatureCase kSignatureCases[] = {
    {"Signature", WithSignature(2055, "PCD_IPI"), TRUE},
    {"SignatureInALongerFile", pcd_test::MakePcdFile(StoredImage::Uniform(0, 0, 0, 0), 0), TRUE},
    {"OneByteWrong", WithSignature(2055, "PCD_IPJ"), FALSE},
    {"LowerCase", WithSignature(2055, "pcd_ipi"), FALSE},
    {"CutInsideTheSignature", WithSignature(2054, "PCD_IPI"), FALSE},
    {"NoSignature", Bytes(4096, 0), FALSE},
    {"EmptyFile", {}, FALSE},
};

class PcdSignatureTest : public testing::TestWithParam<SignatureCase> {};

TEST_P(PcdSignatureTest, RecognisesTheImagePack)
{
    // The file object has to outlive the call, since the reader is given only a path.
    PcdFileOnDisk file(GetParam().bytes);
    EXPECT_EQ(IsPcdFile(file.Path().c_str()), GetParam().isPcd);
}

INSTANTIATE_TEST_SUITE_P(Signatures, PcdSignatureTest, testing::ValuesIn(kSignatureCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PcdReader, AFileWithoutTheSignatureIsRefusedByTheSizeQueryAndTheLoader)
{
    // Apart from the signature this is a complete file, with an orientation byte and image data,
    // so nothing else can be the reason for the refusal.
    PcdFileOnDisk file(pcd_test::MakePcdFile(StoredImage::Uniform(0, 100, 156, 137), 0, false));
    // 111 and 222 are no dimension of any resolution. Finding them afterwards shows that a refused
    // query leaves the caller's size untouched.
    SIZE size{111, 222};
    EXPECT_EQ(GetPcdFileSize(file.Path().c_str(), &size, 0), FALSE);
    EXPECT_EQ(size.cx, 111);
    EXPECT_EQ(size.cy, 222);
    const PcdLoadResult result = LoadPcd(file.Path(), 0);
    EXPECT_FALSE(result.loaded);
    EXPECT_EQ(result.problem, PictureProblem::NotAPicture);
}

TEST(PcdReader, AMissingFileIsRefused)
{
    SIZE size{111, 222};
    EXPECT_EQ(IsPcdFile("/nonexistent/folder/image.pcd"), FALSE);
    EXPECT_EQ(GetPcdFileSize("/nonexistent/folder/image.pcd", &size, 0), FALSE);
    EXPECT_EQ(size.cx, 111);
    const PcdLoadResult result = LoadPcd("/nonexistent/folder/image.pcd", 0);
    EXPECT_FALSE(result.loaded);
    // A path that leads nowhere is reported differently from a file that opens but lacks the
    // signature, which gives NotAPicture.
    EXPECT_EQ(result.problem, PictureProblem::NotFound);
}

TEST(PcdReader, ResolutionsOutsideZeroToTwoAreRefused)
{
    // The file holds valid data for resolution 2, so each refusal below is due to the number
    // alone.
    PcdFileOnDisk file(pcd_test::MakePcdFile(StoredImage::Uniform(2, 100, 156, 137), 0));
    // -1 and 3 are the nearest values outside the range; the two extremes would expose arithmetic
    // or table access done before the range check.
    for (int resolution : {-1, 3, 4, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(resolution);
        SIZE size{111, 222};
        EXPECT_EQ(GetPcdFileSize(file.Path().c_str(), &size, resolution), FALSE);
        EXPECT_EQ(size.cx, 111);
        EXPECT_EQ(size.cy, 222);
        const PcdLoadResult result = LoadPcd(file.Path(), resolution);
        EXPECT_FALSE(result.loaded);
        EXPECT_EQ(result.problem, PictureProblem::Unsupported);
    }
}

TEST(PcdReader, AnUnreadableOrientationByteFailsBoth)
{
    // The resolution 0 samples end at 45056, far before the cut, so only the orientation byte is
    // out of reach. Both calls need it, because it decides whether width and height are swapped.
    Bytes bytes = pcd_test::MakePcdFile(StoredImage::Uniform(0, 100, 156, 137), 0);
    bytes.resize(pcd_test::kOrientationOffset);  // ends just before it
    PcdFileOnDisk file(bytes);
    SIZE size{111, 222};
    EXPECT_EQ(GetPcdFileSize(file.Path().c_str(), &size, 0), FALSE);
    EXPECT_EQ(size.cx, 111);
    const PcdLoadResult result = LoadPcd(file.Path(), 0);
    EXPECT_FALSE(result.loaded);
    EXPECT_EQ(result.problem, PictureProblem::EndsInsideData);
}

// ---- Resolutions and orientations ---------------------------------------------

struct OrientationCase {
    int resolution;
    std::uint8_t orientation;
    // Width and height are those of the picture shown, after any turn, not of the stored rows.
    int width;
    int height;
};

void PrintTo(const OrientationCase& c, std::ostream* out)
{
    *out << "resolution " << c.resolution << " orientation " << int{c.orientation};
}

// All four values of the low two bits appear at resolution 0. 4 and 0xFC have both bits clear and
// 0xFF has both set, which shows that the upper six bits must be ignored.
const OrientationCase kOrientationCases[] = {
    {0, 0, 192, 128},    {0, 1, 128, 192}, {0, 2, 128, 192}, {0, 3, 128, 192}, {0, 4, 192, 128}, {0, 0xFC, 192, 128},
    {0, 0xFF, 128, 192}, {1, 0, 384, 256}, {1, 2, 256, 384}, {2, 0, 768, 512}, {2, 1, 512, 768},
};

class PcdOrientationTest : public testing::TestWithParam<OrientationCase> {};

TEST_P(PcdOrientationTest, SizesAndPixelsFollowTheOrientationByte)
{
    const OrientationCase& c = GetParam();
    // Neighbouring samples in noise are unrelated, so a pixel shifted, mirrored or averaged with
    // the wrong neighbour is very likely to differ. The seed changes with the orientation, giving
    // cases at one resolution different images.
    Bytes bytes = pcd_test::MakePcdFile(StoredImage::Noise(c.resolution, 7 + c.orientation), c.orientation);
    PcdFileOnDisk file(bytes);
    SIZE size{};
    ASSERT_EQ(GetPcdFileSize(file.Path().c_str(), &size, c.resolution), TRUE);
    EXPECT_EQ(size.cx, c.width);
    EXPECT_EQ(size.cy, c.height);

    PcdLoadResult result = LoadPcd(file.Path(), c.resolution);
    ASSERT_TRUE(result.loaded);
    // This is the copy TakePcdDib made; the block itself has already been freed.
    const BITMAPINFOHEADER& header = result.header;
    EXPECT_EQ(header.biSize, 40u);
    EXPECT_EQ(header.biWidth, c.width);
    EXPECT_EQ(header.biHeight, c.height);
    EXPECT_EQ(header.biPlanes, 1);
    EXPECT_EQ(header.biBitCount, 24);
    EXPECT_EQ(header.biCompression, BI_RGB);
    // Rows in such a block are padded to four bytes, but every width in the table is a multiple of
    // four, so 3 x width x height is the exact size.
    EXPECT_EQ(header.biSizeImage, 3u * c.width * c.height);
    EXPECT_EQ(header.biXPelsPerMeter, 2953);
    EXPECT_EQ(header.biYPelsPerMeter, 2953);
    EXPECT_EQ(header.biClrUsed, 0u);
    EXPECT_EQ(header.biClrImportant, 0u);
    // The expectation is worked out from the same bytes that went to disk, orientation byte
    // included, so it turns whenever the file asks for it.
    ExpectSamePicture(result.picture, pcd_test::ExpectedPcdPicture(bytes, c.resolution));
}

// The names are built from both numbers, so each pair may appear only once in the table; 0xFC
// becomes Orientation252.
INSTANTIATE_TEST_SUITE_P(Orientations, PcdOrientationTest, testing::ValuesIn(kOrientationCases), [](const auto& info) {
    return "Resolution" + std::to_string(info.param.resolution) + "Orientation" +
           std::to_string(info.param.orientation);
});

TEST(PcdReader, TheTurnIsAQuarterTurnAnticlockwise)
{
    // Mark the first stored sample bright and everything else dark: turned, the
    // top-left corner of the stored image must end up at the bottom left.
    StoredImage image = StoredImage::Uniform(0, 0, 156, 137);
    // Chroma 156 and 137 is neutral, so each marked sample shows as grey and its red component is
    // enough to identify it.
    image.luma[0] = 200;
    image.luma[1] = 100;    // right of it when stored: above it when turned
    image.luma[192] = 150;  // below it when stored: right of it when turned
    PcdFileOnDisk file(pcd_test::MakePcdFile(image, 1));
    PcdLoadResult result = LoadPcd(file.Path(), 0);
    ASSERT_TRUE(result.loaded);
    const RgbPicture& picture = result.picture;
    ASSERT_EQ(picture.width, 128);
    ASSERT_EQ(picture.height, 192);
    EXPECT_EQ(picture.At(0, 191)[0], 255);  // 1.3584 x 200 clamps
    // 1.3584 x 100 = 135.84, cut to 135. The three marks have different values, so each neighbour
    // is told apart and a mirrored turn cannot pass.
    EXPECT_EQ(picture.At(0, 190)[0], 135);
    // 1.3584 x 150 = 203.76, cut to 203.
    EXPECT_EQ(picture.At(1, 191)[0], 203);
    // Swapping rows and columns without mirroring would put the bright sample here, and mirroring
    // both ways would put it in the corner checked next.
    EXPECT_EQ(picture.At(0, 0)[0], 0);
    EXPECT_EQ(picture.At(127, 191)[0], 0);
}

// ---- Color conversion ---------------------------------------------------------

struct ColorCase {
    const char* name;
    std::uint8_t y, u, v;
    std::uint8_t red, green, blue;
};

void PrintTo(const ColorCase& c, std::ostream* out)
{
    *out << c.name;
}

const ColorCase kColorCases[] = {
    {"Black", 0, 156, 137, 0, 0, 0},
    {"WhiteClampedFrom346", 255, 156, 137, 255, 255, 255},
    {"GreyTruncatedNotRounded", 128, 156, 137, 173, 173, 173},  // 173.875
    {"NegativeRedClampedToZero", 100, 200, 50, 0, 197, 233},    // -22.6, 197.57, 233.43
    {"NegativeBlueClampedToZero", 50, 100, 220, 219, 15, 0},    // 219.1, 15.06, -56.3
    {"GreenClampedTo255", 180, 100, 100, 177, 255, 120},        // 177.1, 302.9, 120.3
    {"SmallValues", 10, 160, 140, 19, 9, 22},                   // 19.05, 9.08, 22.46
};

class PcdColorTest : public testing::TestWithParam<ColorCase> {};

TEST_P(PcdColorTest, ConvertsLumaAndChroma)
{
    const ColorCase& c = GetParam();
    // With every sample of a plane equal, averaging returns the same chroma everywhere, so only
    // the color conversion can change the result.
    PcdFileOnDisk file(pcd_test::MakePcdFile(StoredImage::Uniform(0, c.y, c.u, c.v), 0));
    PcdLoadResult result = LoadPcd(file.Path(), 0);
    ASSERT_TRUE(result.loaded);
    // The four corners and one inner pixel cover even and odd columns and rows, including the last
    // column and row, where there is no further neighbour.
    for (auto [x, y] : {std::pair{0, 0}, {191, 0}, {0, 127}, {191, 127}, {95, 64}}) {
        EXPECT_EQ(result.picture.At(x, y)[0], c.red) << x << "," << y;
        EXPECT_EQ(result.picture.At(x, y)[1], c.green) << x << "," << y;
        EXPECT_EQ(result.picture.At(x, y)[2], c.blue) << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Colors, PcdColorTest, testing::ValuesIn(kColorCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Chroma doubling -------------------------------------------------------------

TEST(PcdReader, TheLastChromaSampleOfARowIsNotAveraged)
{
    // Only the last first-chroma sample of each row is high; the second chroma
    // row's first sample, which follows it in the file, is low.
    StoredImage image = StoredImage::Uniform(0, 60, 156, 137);
    // A 192 x 128 image has 64 row pairs with 96 samples in each chroma row.
    for (int pair = 0; pair < 64; ++pair) {
        image.chroma1[pair * 96 + 95] = 250;
        // Reading one sample too far would average 250 with this 0 and give 125, turning the blue
        // of the last column from 255 to 12.
        image.chroma2[pair * 96] = 0;
    }
    PcdFileOnDisk file(pcd_test::MakePcdFile(image, 0));
    PcdLoadResult result = LoadPcd(file.Path(), 0);
    ASSERT_TRUE(result.loaded);
    std::uint8_t expected[3];
    pcd_test::ExpectedPcdColor(60, 250, 137, expected);
    // Blue depends on luma and the first chroma only, so the zeros planted in the second chroma
    // cannot disturb these comparisons.
    EXPECT_EQ(result.picture.At(191, 0)[2], expected[2]);
    EXPECT_EQ(result.picture.At(190, 0)[2], expected[2]);
    // Column 189 is odd and lies between samples 94 and 95, so its chroma is (156 + 250) / 2 = 203
    // and its blue is 185. This shows that averaging still happens right up to the last sample.
    pcd_test::ExpectedPcdColor(60, (156 + 250) / 2, 137, expected);
    EXPECT_EQ(result.picture.At(189, 0)[2], expected[2]);
}

TEST(PcdReader, TheLastRowPairUsesItsOwnChroma)
{
    // Each pair has its own first chroma, so the second row of a pair averages
    // with the pair below; the last pair has none below and repeats its own.
    StoredImage image = StoredImage::Uniform(0, 30, 0, 137);
    for (int pair = 0; pair < 64; ++pair) {
        // A whole chroma row has one value, so averaging across changes nothing and only the blend
        // between pairs is seen.
        for (int j = 0; j < 96; ++j)
            image.chroma1[pair * 96 + j] = static_cast<std::uint8_t>(40 + 3 * pair);
    }
    PcdFileOnDisk file(pcd_test::MakePcdFile(image, 0));
    PcdLoadResult result = LoadPcd(file.Path(), 0);
    ASSERT_TRUE(result.loaded);
    std::uint8_t own[3];
    std::uint8_t between[3];
    // The last pair's chroma is 40 + 3 x 63 = 229, which gives blue 202 in both of its rows.
    pcd_test::ExpectedPcdColor(30, 40 + 3 * 63, 137, own);
    // Pairs 62 and 63 hold 226 and 229; their mean 227.5 is cut to 227 and gives blue 198.
    pcd_test::ExpectedPcdColor(30, (40 + 3 * 62 + 40 + 3 * 63) / 2, 137, between);
    for (int x : {0, 1, 100, 191}) {
        EXPECT_EQ(result.picture.At(x, 127)[2], own[2]) << x;
        EXPECT_EQ(result.picture.At(x, 126)[2], own[2]) << x;
        EXPECT_EQ(result.picture.At(x, 125)[2], between[2]) << x;
        // Row 124 keeps pair 62's own chroma, 226, with blue 196 against 198 one row lower.
        // Without this check the test could pass on chroma steps too small to show.
        EXPECT_NE(result.picture.At(x, 125)[2], result.picture.At(x, 124)[2]) << x;
    }
}

// ---- Files that end early ----------------------------------------------------------

struct TruncationCase {
    const char* name;
    // Number of bytes kept of a complete resolution 2 file, which has 786432.
    std::size_t size;
};

void PrintTo(const TruncationCase& c, std::ostream* out)
{
    *out << c.name;
}

// A group here is 2304 bytes: 1536 of luma, then 384 for each chroma row. 500000 falls in group
// 131, 32 bytes into its first chroma row, and 200 bytes before the end falls in the second chroma
// row of the last group.
const TruncationCase kTruncationCases[] = {
    {"BeforeTheImageData", 196608},
    {"InsideTheFirstLumaRow", 196608 + 100},
    {"InsideTheFirstChroma", 196608 + 2 * 768 + 10},
    {"InsideAMiddleGroup", 500000},
    {"InsideTheLastChroma", 786432 - 200},
    {"OneByteShort", 786431},
};

class PcdTruncationTest : public testing::TestWithParam<TruncationCase> {};

TEST_P(PcdTruncationTest, TheLoaderFailsAndLeavesNothingAllocated)
{
    Bytes bytes = pcd_test::MakePcdFile(StoredImage::Noise(2, 3), 0);
    bytes.resize(GetParam().size);
    PcdFileOnDisk file(bytes);
    SIZE size{};
    // The orientation byte at 194635 lies before even the shortest cut, 196608, so the size query
    // still has what it needs.
    EXPECT_EQ(GetPcdFileSize(file.Path().c_str(), &size, 2), TRUE) << "the size does not need the image data";
    // LoadPcd itself compares the block counts, which is where a picture left allocated after a
    // failed read would show.
    const PcdLoadResult result = LoadPcd(file.Path(), 2);
    EXPECT_FALSE(result.loaded);
    EXPECT_EQ(result.problem, PictureProblem::EndsInsideData);
}

INSTANTIATE_TEST_SUITE_P(Truncations, PcdTruncationTest, testing::ValuesIn(kTruncationCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PcdReader, AFileEndingRightAfterTheImageDataLoads)
{
    Bytes bytes = pcd_test::MakePcdFile(StoredImage::Noise(2, 3), 0);
    // Pins the fixture's size, so that this case and OneByteShort stand exactly on either side of
    // the limit.
    ASSERT_EQ(bytes.size(), 786432u);
    PcdFileOnDisk file(bytes);
    const PcdLoadResult result = LoadPcd(file.Path(), 2);
    EXPECT_TRUE(result.loaded);
    // LoadPcd starts the problem at CannotRead, so None here means the loader also reports success
    // instead of leaving the value alone.
    EXPECT_EQ(result.problem, PictureProblem::None);
}

}  // namespace
