// quirlo-convert with PCX pictures: recognised by their first byte, measured
// with -info, written as DIB files that hold the decoded picture.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

#include "platform/bitmap.h"
#include "tests/formats/pcx_fixture.h"
#include "tests/support/command_run.h"
#include "tests/tools/convert/converter_run.h"
#include "tests/support/temp_dir.h"

namespace {

using pcx_test::Bytes;
using pcx_test::PcxFile;
using testing_support::FileExists;
using testing_support::TempDir;
using testing_support::WriteFile;

using convert_test::ConverterRun;
using convert_test::RunConverter;
using testing_support::Quoted;
using testing_support::Read32;

// Red, green and blue of pixel (x, y), y from the top, of a 4- or 8-bit DIB file.
std::array<int, 3> DibFileColor(const std::string& file, int x, int y)
{
    // Reads the geometry from the file itself: the start of the rows at offset 10, width at 18,
    // height at 22 and bit count at 28. The height is taken as positive, that is, with the bottom
    // row first.
    const std::uint32_t pixelsAt = Read32(file, 10);
    const int width = static_cast<int>(Read32(file, 18));
    const int height = static_cast<int>(Read32(file, 22));
    const int bits = static_cast<std::uint8_t>(file.at(28));
    // Rows are padded to a multiple of four bytes: 13 pixels of 4 bits need 7 bytes and take up 8.
    const std::uint32_t stride = static_cast<std::uint32_t>(DibRowStride(width, bits));
    const std::size_t row = pixelsAt + stride * static_cast<std::uint32_t>(height - 1 - y);
    // The cast matters because char may be signed, and an index byte of 128 or more would turn
    // negative. With 4 bits, two pixels share a byte and the left one sits in the high half.
    int index = static_cast<std::uint8_t>(file.at(row + (bits == 8 ? x : x / 2)));
    if (bits == 4) index = x % 2 == 0 ? index >> 4 : index & 0x0F;
    // The color table follows the 54 header bytes with four bytes per entry, stored blue, green,
    // red; the result is turned round to red first.
    const std::size_t color = 14 + 40 + 4 * static_cast<std::size_t>(index);
    return {static_cast<std::uint8_t>(file.at(color + 2)), static_cast<std::uint8_t>(file.at(color + 1)),
            static_cast<std::uint8_t>(file.at(color))};
}

// A 16-color picture, 13 x 5, whose pixel (x, y) has index (x + 3y) mod 16 and
// color (16 i, 255 - 16 i, 7 i + 1) for index i.
PcxFile SixteenColorPicture()
{
    // The right and bottom edges belong to the picture, so 12 and 4 mean 13 x 5 pixels. A line of
    // one plane holds 13 bits and therefore needs 2 bytes.
    PcxFile file;
    file.right = 12;
    file.bottom = 4;
    file.bytesPerLine = 2;
    // All 16 colors fit in a byte: index 15 gives (240, 15, 106). The test that reads the DIB file
    // back repeats these formulas, so the two must change together.
    for (int i = 0; i < 16; ++i) {
        file.colorMap[3 * i] = static_cast<std::uint8_t>(16 * i);
        file.colorMap[3 * i + 1] = static_cast<std::uint8_t>(255 - 16 * i);
        file.colorMap[3 * i + 2] = static_cast<std::uint8_t>(7 * i + 1);
    }
    Bytes lines;
    for (int y = 0; y < 5; ++y) {
        // One picture line is four plane lines of 2 bytes, one after the other, plane 0 with the
        // lowest index bit first.
        Bytes line(8, 0);
        for (int x = 0; x < 13; ++x) {
            int index = (x + 3 * y) % 16;
            for (int k = 0; k < 4; ++k) {
                // Sets one bit in each plane whose index bit is set. Pixel (10, 1) has index 13,
                // binary 1101, so mask 0x20 goes into bytes 1, 5 and 7, the second bytes of planes
                // 0, 2 and 3.
                if (index & (1 << k)) line[k * 2 + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
            }
        }
        lines.insert(lines.end(), line.begin(), line.end());
    }
    file.data = pcx_test::EncodePcxRuns(lines);
    return file;
}

TEST(PcxConvert, InfoPrintsTheSize)
{
    TempDir dir;
    WriteFile(dir / "picture.pcx", SixteenColorPicture().Serialize());
    ConverterRun run = RunConverter("-info " + Quoted(dir / "picture.pcx"));
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "PCX 13x5\n");
}

// Compares colors instead of indices, so the color table is tested along with the rows. The bit
// count must be 4 as well, the smallest DIB depth that holds 16 colors.
TEST(PcxConvert, WritesTheDecodedPictureAsADibFile)
{
    TempDir dir;
    WriteFile(dir / "picture.pcx", SixteenColorPicture().Serialize());
    ConverterRun run = RunConverter(Quoted(dir / "picture.pcx") + " " + Quoted(dir / "picture.bmp"));
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string bmp = testing_support::ReadFile(dir / "picture.bmp");
    ASSERT_GE(bmp.size(), 54u);
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    EXPECT_EQ(Read32(bmp, 18), 13u);
    EXPECT_EQ(Read32(bmp, 22), 5u);
    EXPECT_EQ(bmp.at(28), 4);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 13; ++x) {
            int index = (x + 3 * y) % 16;
            std::array<int, 3> expected = {16 * index, 255 - 16 * index, 7 * index + 1};
            EXPECT_EQ(DibFileColor(bmp, x, y), expected) << "pixel " << x << "," << y;
        }
    }
}

TEST(PcxConvert, APictureWhoseRowsDoNotFitItsHeaderFailsAndWritesNothing)
{
    TempDir dir;
    PcxFile file = SixteenColorPicture();
    // At 8 bits a plane line of 13 pixels needs 13 bytes, while bytesPerLine still says 2. The
    // program has to notice this contradiction and create no output file.
    file.bitsPerPixel = 8;
    file.planes = 3;  // 24 bits, with the rows of 16 colors: too short for them
    WriteFile(dir / "picture.pcx", file.Serialize());
    ConverterRun run = RunConverter(Quoted(dir / "picture.pcx") + " " + Quoted(dir / "picture.bmp"));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find(": the picture data is damaged"), std::string::npos) << run.output;
    EXPECT_FALSE(FileExists(dir / "picture.bmp"));
}

TEST(PcxConvert, AHeaderCutShortIsRefusedByInfo)
{
    TempDir dir;
    Bytes bytes = SixteenColorPicture().Serialize();
    // A PCX header has 128 bytes, so the cut falls inside it. The first byte is still there, so
    // the file is recognised and the complaint is about its length, not its format.
    bytes.resize(60);
    WriteFile(dir / "picture.pcx", bytes);
    ConverterRun run = RunConverter("-info " + Quoted(dir / "picture.pcx"));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find(": the file ends inside the picture data"), std::string::npos) << run.output;
}

}  // namespace
