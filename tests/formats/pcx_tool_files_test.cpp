// PCX files written by other programs (netpbm's ppmtopcx, ImageMagick's
// convert) must decode to the colors those programs read back from them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

#include "formats/pcx_reader.h"
#include "platform/kernel/kernel.h"
#include "tests/formats/pcx_fixture.h"
#include "tests/support/skips.h"
#include "tests/support/temp_dir.h"

namespace {

using pcx_test::Bytes;
using testing_support::TempDir;

// Compares this reader with other programs that write PCX. For a table row the test writes a PPM
// picture, has the tool turn it into a PCX file, and has the tool's own reader convert that file
// back to PPM. The colors read back are the reference, not the picture that went in, so whatever
// the writer did to the colors does not count as an error here. Both GetPcxFileSize and
// LoadPcxFile then run on the same out.pcx. A row whose tool is not installed is skipped.
struct Ppm {
    int width = 0;
    int height = 0;
    Bytes rgb;
};

bool HaveTool(const std::string& name)
{
    // The shell's `command -v` exits with 0 when it finds the program, and system() returns 0 in
    // that case.
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

void WritePpm(const std::string& path, const Ppm& ppm)
{
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << ppm.width << " " << ppm.height << "\n255\n";
    out.write(reinterpret_cast<const char*>(ppm.rgb.data()), static_cast<std::streamsize>(ppm.rgb.size()));
}

// Reads a binary PPM with a maximum value of 255.
bool ReadPpm(const std::string& path, Ppm& ppm)
{
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maximum = 0;
    in >> magic >> ppm.width >> ppm.height >> maximum;
    if (!in || magic != "P6" || maximum != 255) return false;
    in.get();  // the single blank after the header
    ppm.rgb.resize(static_cast<std::size_t>(ppm.width) * ppm.height * 3);
    in.read(reinterpret_cast<char*>(ppm.rgb.data()), static_cast<std::streamsize>(ppm.rgb.size()));
    // A short file sets the stream's fail state in the read above, so it is reported as false
    // here.
    return static_cast<bool>(in);
}

// A picture of `colors` colors spread over the whole range, laid out either in
// diagonal bands (long runs) or scattered (hardly any runs).
Ppm MakePicture(int width, int height, int colors, bool scattered)
{
    Ppm ppm{width, height, {}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Bands take their index from (x + 2y) / 5: at 53 by 29 that runs from 0 to 108 / 5 =
            // 21, so 22 colors appear although 200 are allowed, still more than four planes can
            // hold.
            int index = scattered ? (x * 7919 + y * 104729 + (x * y) % 13) % colors : ((x + 2 * y) / 5) % colors;
            // 97 is odd, so the product modulo 256 gives different reds for different indexes
            // below 256.
            ppm.rgb.push_back(static_cast<std::uint8_t>(index * 97 % 256));
            ppm.rgb.push_back(static_cast<std::uint8_t>(255 - index));
            ppm.rgb.push_back(static_cast<std::uint8_t>(index * 31 % 256 ^ 0x55));
        }
    }
    return ppm;
}

struct ToolCase {
    const char* name;
    const char* tool;      // the program that must be present
    const char* write;     // command writing out.pcx from in.ppm
    const char* readBack;  // command writing back.ppm from out.pcx
    int width;
    int height;
    int colors;
    bool scattered;
    int bitCount;                      // what the writer is expected to have chosen
    // The threshold adds up 128 header bytes, 10,000 data bytes and 769 for marker and palette.
    std::size_t minimumFileBytes = 0;  // 10,897: more data than one read of 10,000 bytes
};

void PrintTo(const ToolCase& c, std::ostream* out)
{
    *out << c.name;
}

const ToolCase kToolCases[] = {
    {"NetpbmSixteenColorsInFourPlanes", "ppmtopcx", "ppmtopcx -planes=4 in.ppm > out.pcx",
     "pcxtoppm out.pcx > back.ppm", 37, 23, 16, false, 4},
    {"NetpbmSixteenColorsScattered", "ppmtopcx", "ppmtopcx -planes=4 in.ppm > out.pcx", "pcxtoppm out.pcx > back.ppm",
     301, 77, 16, true, 4},
    {"NetpbmSixteenColorsAsBytes", "ppmtopcx", "ppmtopcx -8bit in.ppm > out.pcx", "pcxtoppm out.pcx > back.ppm", 37, 23,
     16, false, 8},
    {"Netpbm256Colors", "ppmtopcx", "ppmtopcx in.ppm > out.pcx", "pcxtoppm out.pcx > back.ppm", 53, 29, 200, false, 8},
    {"Netpbm256ColorsBeyondOneReadBuffer", "ppmtopcx", "ppmtopcx in.ppm > out.pcx", "pcxtoppm out.pcx > back.ppm", 211,
     97, 256, true, 8, 10897},
    {"ImageMagick256Colors", "convert", "convert in.ppm -type Palette out.pcx", "convert out.pcx -depth 8 back.ppm", 53,
     29, 200, false, 8},
    {"ImageMagickSixteenColors", "convert", "convert in.ppm -type Palette out.pcx", "convert out.pcx -depth 8 back.ppm",
     37, 23, 16, false, 8},
    {"ImageMagick256ColorsBeyondOneReadBuffer", "convert", "convert in.ppm -type Palette out.pcx",
     "convert out.pcx -depth 8 back.ppm", 211, 97, 256, true, 8, 10897},
};

class PcxToolFileTest : public testing::TestWithParam<ToolCase> {};

TEST_P(PcxToolFileTest, DecodesToTheColorsTheToolReadsBack)
{
    const ToolCase& c = GetParam();
    if (!HaveTool(c.tool)) QUIRLO_SKIP_MISSING(c.tool, " is not installed (tools/setup.sh --check installs it)");
    TempDir dir;
    WritePpm(dir / "in.ppm", MakePicture(c.width, c.height, c.colors, c.scattered));
    std::string inDir = "cd '" + dir.path() + "' && ";
    ASSERT_EQ(std::system((inDir + c.write + " 2>/dev/null").c_str()), 0) << c.write;
    ASSERT_EQ(std::system((inDir + c.readBack + " 2>/dev/null").c_str()), 0) << c.readBack;
    Ppm back;
    ASSERT_TRUE(ReadPpm(dir / "back.ppm", back));

    ASSERT_GE(testing_support::ReadFile(dir / "out.pcx").size(), c.minimumFileBytes);

    SIZE size{};
    ASSERT_EQ(GetPcxFileSize((dir / "out.pcx").c_str(), &size), TRUE);
    EXPECT_EQ(size.cx, c.width);
    EXPECT_EQ(size.cy, c.height);
    HGLOBAL block = LoadPcxFile((dir / "out.pcx").c_str());
    ASSERT_NE(block, nullptr);
    pcx_test::DibCopy dib = pcx_test::TakeDib(block);
    ASSERT_EQ(dib.header.biBitCount, c.bitCount);
    ASSERT_EQ(dib.header.biWidth, back.width);
    ASSERT_EQ(dib.header.biHeight, back.height);
    for (int y = 0; y < back.height; ++y) {
        for (int x = 0; x < back.width; ++x) {
            const RGBQUAD& color = dib.colors.at(dib.IndexAt(x, y));
            const std::uint8_t* expected = &back.rgb[(static_cast<std::size_t>(y) * back.width + x) * 3];
            ASSERT_EQ(color.rgbRed, expected[0]) << "pixel " << x << "," << y;
            ASSERT_EQ(color.rgbGreen, expected[1]) << "pixel " << x << "," << y;
            ASSERT_EQ(color.rgbBlue, expected[2]) << "pixel " << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ToolFiles, PcxToolFileTest, testing::ValuesIn(kToolCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
