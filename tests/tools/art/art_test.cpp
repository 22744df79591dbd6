// The four default pictures: DIB files the saver's reader takes, a mascot on
// black that faces the way it walks, and copies beside the built program.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

using testing_support::FileExists;
using testing_support::ReadFile;

namespace {

constexpr int kWidth = 96;
constexpr int kHeight = 80;
// File header, info header and 256 four-byte table entries: 14 + 40 + 1024 = 1078.
constexpr std::uint32_t kPixelsOffset = 14 + 40 + 256 * 4;

std::uint32_t U16(const std::string& b, std::size_t at)
{
    // Without the casts a byte above 0x7F could be sign-extended, where char is signed, and would
    // spoil the bits above it.
    return static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8;
}
std::uint32_t U32(const std::string& b, std::size_t at)
{
    return U16(b, at) | U16(b, at + 2) << 16;
}

// A loaded picture as 0xRRGGBB colours, top row first.
struct Picture {
    std::vector<std::uint32_t> colors;
    std::uint32_t At(int x, int y) const { return colors[static_cast<std::size_t>(y * kWidth + x)]; }
};

Picture Decode(const std::string& bytes)
{
    Picture picture;
    for (int y = 0; y < kHeight; ++y) {
        // Picture row 0 is the last one stored: 1078 + 79 * 96 = 8662. A row of 96 one-byte pixels
        // is already a multiple of four, so there is no padding to skip.
        std::size_t row = kPixelsOffset + static_cast<std::size_t>((kHeight - 1 - y) * kWidth);  // bottom-up
        for (int x = 0; x < kWidth; ++x) {
            // The table starts at byte 54 and holds blue, green, red and a spare byte for each
            // entry, so index 3 is read from byte 66.
            std::size_t quad = 54 + 4 * static_cast<unsigned char>(bytes[row + static_cast<std::size_t>(x)]);
            picture.colors.push_back(static_cast<unsigned char>(bytes[quad + 2]) << 16 |
                                     static_cast<unsigned char>(bytes[quad + 1]) << 8 |
                                     static_cast<unsigned char>(bytes[quad]));
        }
    }
    return picture;
}

std::string PicturePath(const std::string& name)
{
    return std::string(QUIRLO_RES_DIR) + "/" + name;
}

struct PictureCase {
    const char* name;
    bool facesRight;
};

// GoogleTest finds this by argument lookup and shows the picture's name in place of the raw bytes
// of the struct.
void PrintTo(const PictureCase& c, std::ostream* out)
{
    *out << c.name;
}

const PictureCase kPictures[] = {
    {"QRLO2_SE.BMP", true}, {"QRLO2_NE.BMP", true}, {"QRLO2_NW.BMP", false}, {"QRLO2_SW.BMP", false}};

class DefaultPicture : public ::testing::TestWithParam<PictureCase> {};

}  // namespace

TEST_P(DefaultPicture, IsAnEightBitDibTheReaderTakes)
{
    std::string bytes = ReadFile(PicturePath(GetParam().name));
    // 1078 + 7680 = 8758 bytes. This must stop the test on failure, since the reads below index
    // the string without a range check.
    ASSERT_EQ(bytes.size(), kPixelsOffset + kWidth * kHeight);
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    EXPECT_EQ(U32(bytes, 2), bytes.size());
    EXPECT_EQ(U32(bytes, 10), kPixelsOffset);
    EXPECT_EQ(U32(bytes, 14), 40u);  // BITMAPINFOHEADER
    EXPECT_EQ(U32(bytes, 18), static_cast<std::uint32_t>(kWidth));
    EXPECT_EQ(U32(bytes, 22), static_cast<std::uint32_t>(kHeight));  // positive: bottom-up
    EXPECT_EQ(U16(bytes, 26), 1u);
    EXPECT_EQ(U16(bytes, 28), 8u);
    EXPECT_EQ(U32(bytes, 30), 0u);  // BI_RGB
    EXPECT_EQ(U32(bytes, 34), static_cast<std::uint32_t>(kWidth * kHeight));
    EXPECT_EQ(U32(bytes, 46), 256u);  // the whole table is there, as the reader expects
}

TEST_P(DefaultPicture, MascotOnBlackFacingItsWay)
{
    Picture picture = Decode(ReadFile(PicturePath(GetParam().name)));
    for (auto [x, y] : {std::pair{0, 0}, {kWidth - 1, 0}, {0, kHeight - 1}, {kWidth - 1, kHeight - 1}})
        EXPECT_EQ(picture.At(x, y), 0u) << x << "," << y;
    // Counts and sums of x, from which the mean column of the whole figure and of the eyes can be
    // compared.
    long figure = 0, figureX = 0, eyes = 0, eyesX = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            std::uint32_t c = picture.At(x, y);
            if (c == 0) continue;
            ++figure;
            figureX += x;
            // Eye whites: all three channels bright (the gloves sit low, below the eyes).
            if (y < kHeight / 2 && (c >> 16) > 0xF0 && ((c >> 8) & 0xFF) > 0xF0 && (c & 0xFF) > 0xF0) {
                ++eyes;
                eyesX += x;
            }
        }
    }
    // The figure must cover more than 1536 and fewer than 5760 of the 7680 pixels, which rules out
    // a nearly empty or nearly filled picture.
    EXPECT_GT(figure, kWidth * kHeight / 5);
    EXPECT_LT(figure, kWidth * kHeight * 3 / 4);
    // With no eye pixels both products below would be 0 and a left-facing picture would pass
    // without having eyes.
    ASSERT_GT(eyes, 20);
    // Compares the means eyesX / eyes and figureX / figure, multiplied out to avoid rounding. With
    // 30 eye pixels summing to 1800 and 3000 figure pixels summing to 144000, 5400000 > 4320000,
    // as mean 60 lies right of mean 48.
    bool eyesRightOfCentre = eyesX * figure > figureX * eyes;
    EXPECT_EQ(eyesRightOfCentre, GetParam().facesRight);
}

TEST_P(DefaultPicture, CopiedBesideTheProgram)
{
    std::string copy = std::string(QUIRLO_PROGRAM_DIR) + "/" + GetParam().name;
    // Checked first so that a missing copy is reported as such, not as a difference from empty
    // contents.
    ASSERT_TRUE(FileExists(copy));
    EXPECT_EQ(ReadFile(copy), ReadFile(PicturePath(GetParam().name)));
}

INSTANTIATE_TEST_SUITE_P(Pictures, DefaultPicture, ::testing::ValuesIn(kPictures));

TEST(DefaultPictures, WestIsTheMirrorOfEastAndTheStepsDiffer)
{
    Picture se = Decode(ReadFile(PicturePath("QRLO2_SE.BMP")));
    Picture ne = Decode(ReadFile(PicturePath("QRLO2_NE.BMP")));
    Picture nw = Decode(ReadFile(PicturePath("QRLO2_NW.BMP")));
    Picture sw = Decode(ReadFile(PicturePath("QRLO2_SW.BMP")));
    int differing = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // Column 0 is compared with column 95, and so on across the row. The assertion stops
            // at the first wrong pixel instead of reporting thousands.
            ASSERT_EQ(sw.At(x, y), se.At(kWidth - 1 - x, y)) << x << "," << y;
            ASSERT_EQ(nw.At(x, y), ne.At(kWidth - 1 - x, y)) << x << "," << y;
            if (se.At(x, y) != ne.At(x, y)) ++differing;
        }
    }
    // Walking down and walking up are two different steps of the walk.
    EXPECT_GT(differing, kWidth * kHeight / 10);
}
