// GIF files written by other programs decode to the colors other decoders
// see in them: pictures of 2, 16 and 256 colors, interlaced or not, written by
// ImageMagick and by netpbm, each checked against the other tool's decoder
// and against the picture they were made from.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/formats/gif_canvas.h"
#include "tests/formats/pnm_file.h"
#include "tests/support/skips.h"
#include "tests/support/temp_dir.h"

using gif_test::HaveProgram;
using gif_test::PnmPicture;
using gif_test::RunCommand;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

// The tool that writes the GIF; the other one decodes it for reference.
enum class Writer { kImageMagick, kNetpbm };

struct RealFileCase {
    Writer writer;
    int colors;
    bool interlaced;
};

std::string NameOf(const RealFileCase& c)
{
    // Letters and digits only, as GoogleTest requires of parameterized test names, for example
    // Netpbm16ColorsInterlaced.
    return std::string(c.writer == Writer::kImageMagick ? "ImageMagick" : "Netpbm") + std::to_string(c.colors) +
           "Colors" + (c.interlaced ? "Interlaced" : "");
}

void PrintTo(const RealFileCase& c, std::ostream* os)
{
    *os << NameOf(c);
}

// A picture of odd size that uses each of `colors` colors, large enough for
// the writers to fill their code tables and start over several times.
PnmPicture SourcePicture(int colors)
{
    PnmPicture picture;
    // An odd width leaves the last byte of a row partly used at 1 or 4 bits per pixel.
    picture.width = 301;
    picture.height = 211;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            // For 16 colors, x = 10 and y = 5 give 70 + 65 + 0 + 1 = 136, and 136 % 16 is index 8.
            const int index = (x * 7 + y * 13 + (x * y) % 5 + (x / 9) * (y / 5)) % colors;
            picture.pixels.push_back(colors == 2 ? (index ? gif_test::Rgb{255, 255, 255} : gif_test::Rgb{0, 0, 0})
                                                 : gif_test::TestColor(index));
        }
    }
    return picture;
}

// The packed fields of the file's first image descriptor, or -1.
int FirstImageFlags(const std::string& gif)
{
    // Plain char may be signed; the cast keeps bytes from 0x80 up positive for the comparisons and
    // sums below.
    auto byte = [&gif](std::size_t at) { return static_cast<unsigned char>(gif[at]); };
    if (gif.size() < 13) return -1;
    // The signature and screen descriptor take 13 bytes. If bit 0x80 of byte 10 is set, a color
    // table of 2 << n entries of 3 bytes follows: n = 7 gives 768 bytes, so blocks start at 781.
    std::size_t at = 13 + ((byte(10) & 0x80) ? 3u * (2u << (byte(10) & 7)) : 0u);
    while (at < gif.size()) {
        // The separator is followed by left, top, width and height, two bytes each, which puts the
        // packed fields at offset 9.
        if (byte(at) == 0x2C) return at + 9 < gif.size() ? byte(at + 9) : -1;
        if (byte(at) != 0x21) return -1;
        // Steps over the extension introducer and its label. The loop then hops over sub-blocks,
        // each a length byte and that many bytes (length 11 advances 12), and stops at the zero
        // terminator.
        at += 2;
        while (at < gif.size() && byte(at) != 0)
            at += byte(at) + 1u;
        ++at;
    }
    return -1;
}

class GifRealFile : public ::testing::TestWithParam<RealFileCase> {};

TEST_P(GifRealFile, DecodesToTheColorsOfTheOtherDecoders)
{
    const RealFileCase& c = GetParam();
    const bool imageMagick = c.writer == Writer::kImageMagick;
    const std::string netpbmWriter = HaveProgram("pamtogif") ? "pamtogif" : "ppmtogif";
    if (!HaveProgram("convert") || !HaveProgram("giftopnm") || !HaveProgram(netpbmWriter)) {
        QUIRLO_SKIP_MISSING(
            "needs ImageMagick's convert and netpbm's giftopnm and pamtogif (Debian packages "
            "imagemagick and netpbm; tools/setup.sh --check installs them)");
    }
    TempDir folder;
    const PnmPicture source = SourcePicture(c.colors);
    WriteFile(folder / "source.ppm", FormatPpm(source));
    const std::string gif = folder / "picture.gif";
    const std::string reference = folder / "reference.pnm";
    if (imageMagick) {
        ASSERT_TRUE(RunCommand("convert '" + folder / "source.ppm" + "' +dither -colors " + std::to_string(c.colors) +
                               (c.interlaced ? " -interlace GIF '" : " -interlace none '") + gif + "'"));
        ASSERT_TRUE(RunCommand("giftopnm '" + gif + "' > '" + reference + "' 2>/dev/null"));
    } else {
        ASSERT_TRUE(RunCommand(netpbmWriter + (c.interlaced ? " -interlace '" : " '") + folder / "source.ppm" +
                               "' > '" + gif + "' 2>/dev/null"));
        ASSERT_TRUE(RunCommand("convert '" + gif + "' ppm:'" + reference + "'"));
    }
    const std::string gifBytes = ReadFile(gif);
    ASSERT_EQ((FirstImageFlags(gifBytes) & 0x40) != 0, c.interlaced) << "the writer did not do as asked";

    auto expected = gif_test::ParsePnm(ReadFile(reference));
    ASSERT_TRUE(expected) << "the reference decoder wrote no PNM picture";
    auto canvas = gif_test::LoadGifPath(gif);
    ASSERT_TRUE(canvas);
    ASSERT_EQ(canvas->width(), expected->width);
    ASSERT_EQ(canvas->height(), expected->height);
    EXPECT_EQ(canvas->header.biBitCount, c.colors == 2 ? 1 : c.colors == 16 ? 4 : 8);
    for (int y = 0; y < canvas->height(); ++y) {
        for (int x = 0; x < canvas->width(); ++x) {
            ASSERT_EQ(canvas->Color(x, y), expected->At(x, y)) << "against the reference at (" << x << ", " << y << ")";
            ASSERT_EQ(canvas->Color(x, y), source.At(x, y)) << "against the source at (" << x << ", " << y << ")";
        }
    }
}

std::vector<RealFileCase> AllCases()
{
    // Two writers, three color counts and two row orders make 12 cases.
    std::vector<RealFileCase> cases;
    for (Writer writer : {Writer::kImageMagick, Writer::kNetpbm}) {
        for (int colors : {2, 16, 256}) {
            for (bool interlaced : {false, true})
                cases.push_back({writer, colors, interlaced});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Writers, GifRealFile, ::testing::ValuesIn(AllCases()),
                         [](const auto& info) { return NameOf(info.param); });

}  // namespace
