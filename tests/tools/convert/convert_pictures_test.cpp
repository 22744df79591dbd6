// quirlo-convert on every format and variant the saver reads, and its
// manners: the help, refusals in a user's words, -info agreeing with the
// conversion, and an output replaced whole in the right place or refused.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "tests/support/command_run.h"
#include "tests/support/picture_samples.h"
#include "tests/support/skips.h"
#include "tests/support/temp_dir.h"

using testing_support::FileExists;
using testing_support::PictureSample;
using testing_support::Put16;
using testing_support::Put32;
using testing_support::Quoted;
using testing_support::Read32;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

struct ConverterRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the converter with its two output streams kept apart.
ConverterRun Convert(const TempDir& folder, const std::string& arguments)
{
    // Both files lie in the caller's folder and are removed again below, so a later Names(folder)
    // lists just what the converter itself left there.
    const std::string out = folder / "stdout.txt";
    const std::string err = folder / "stderr.txt";
    const std::string command =
        Quoted(QUIRLO_CONVERT_PATH) + " " + arguments + " >" + Quoted(out) + " 2>" + Quoted(err);
    // The shell's wait status, not an exit code: it has to be unpacked first, and a run that did
    // not exit normally is reported as -1.
    const int status = std::system(command.c_str());
    // Braces evaluate their items from left to right, and both files are read into strings here,
    // before they are removed.
    ConverterRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(out), ReadFile(err)};
    std::filesystem::remove(out);
    std::filesystem::remove(err);
    return run;
}

std::vector<std::string> Names(const TempDir& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        names.push_back(entry.path().filename().string());
    // Directory order is unspecified, so the names are sorted to make lists comparable with ==.
    std::sort(names.begin(), names.end());
    return names;
}

// ---- Every sample ------------------------------------------------------------

class ConvertSample : public ::testing::TestWithParam<PictureSample> {
protected:
    void SetUp() override
    {
        if (!testing_support::HavePictureTools()) QUIRLO_SKIP_MISSING("ImageMagick and netpbm are not installed");
    }
    TempDir m_dir;
};

// Compares two readings by the same outside tool, one of the sample and one of the converted file,
// so a mistake in the converter's own reader cannot cancel itself out.
TEST_P(ConvertSample, GivesADibFileOfThePictureImageMagickReads)
{
    const PictureSample& sample = GetParam();
    const auto path = testing_support::MakePictureSample(m_dir.path(), sample);
    ASSERT_TRUE(path);
    const auto reference = testing_support::ReferencePicture(*path);
    ASSERT_TRUE(reference);
    // A folder apart from the sample's, so that the listing below can demand out.bmp and nothing
    // else.
    TempDir out;

    const ConverterRun run = Convert(out, Quoted(*path) + " " + Quoted(out / "out.bmp"));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out + run.err, "");
    const std::string bmp = ReadFile(out / "out.bmp");
    // The two headers take 14 + 40 bytes; the fixed offsets read below need them to be there.
    ASSERT_GE(bmp.size(), 54u);
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    EXPECT_EQ(Read32(bmp, 14), 40u);
    // The low byte of the bit count, at 14 + 14 in the file. The depths allowed below leave out 2,
    // which has a test of its own.
    const unsigned bits = static_cast<std::uint8_t>(bmp[28]);
    EXPECT_TRUE(bits == 1 || bits == 4 || bits == 8 || bits == 24) << bits << " bits";
    EXPECT_EQ(Names(out), std::vector<std::string>{"out.bmp"}) << "a temporary file was left";

    const auto converted = testing_support::ReferencePicture(out / "out.bmp");
    ASSERT_TRUE(converted) << "ImageMagick cannot read the converted file";
    EXPECT_EQ(testing_support::PictureDifference(*reference, *converted, sample.tolerance), "");

    // The expected size comes from the reference picture, not from the converted file, so -info is
    // checked independently of the conversion.
    const ConverterRun info = Convert(out, "-info " + Quoted(*path));
    EXPECT_EQ(info.status, 0) << info.err;
    EXPECT_EQ(info.out, std::string(sample.format) + " " + std::to_string(reference->width) + "x" +
                            std::to_string(reference->height) + "\n");
}

INSTANTIATE_TEST_SUITE_P(Samples, ConvertSample, ::testing::ValuesIn(testing_support::PictureSamples()),
                         [](const ::testing::TestParamInfo<PictureSample>& info) {
                             // The name becomes part of the test's name, so each sample needs a
                             // unique one made of letters, digits or underscores.
                             return std::string(info.param.name);
                         });

// ---- Help ---------------------------------------------------------------------

TEST(ConvertHelp, GoesToTheStandardOutputAndNamesTheFormatsRead)
{
    TempDir folder;
    for (const char* option : {"--help", "-h"}) {
        const ConverterRun run = Convert(folder, option);
        EXPECT_EQ(run.status, 0) << option;
        EXPECT_EQ(run.err, "") << option;
        EXPECT_NE(run.out.find("usage: quirlo-convert"), std::string::npos) << option;
        EXPECT_NE(run.out.find("BMP, GIF, PCX, Photo CD, PNG, JPEG"), std::string::npos) << option;
    }
    // An unknown option fails with status 1, leaves the standard output empty and points to --help
    // on the error stream.
    const ConverterRun wrong = Convert(folder, "-x");
    EXPECT_EQ(wrong.status, 1);
    EXPECT_EQ(wrong.out, "");
    EXPECT_NE(wrong.err.find("--help"), std::string::npos) << wrong.err;
}

// ---- Refusals -----------------------------------------------------------------

using Bytes = std::vector<std::uint8_t>;

// A DIB file with the 40-byte header: `bits` per pixel, `width` x `height`,
// a table of 2^bits entries numbered so every index has its own colour, and
// rows of `rowByte` (none when `withRows` is false).
Bytes MakeDib(std::int32_t width, std::int32_t height, unsigned bits, std::uint8_t rowByte = 0x1B, bool withRows = true)
{
    // Also gives a table for depths that DIBs do not have: 3 bits get 8 entries, so the depth is
    // the odd thing about that file.
    const std::uint32_t colors = bits <= 8 ? 1u << bits : 0;
    // Rows are rounded up to 4 bytes: 30 pixels take 32 bytes at 8 bits, and 92 instead of 90 at
    // 24 bits.
    const auto stride = static_cast<std::uint32_t>(DibRowStride(static_cast<std::uint32_t>(width), bits));
    const std::uint32_t offBits = 54 + 4 * colors;
    Bytes b{'B', 'M'};
    // The size includes the rows even when `withRows` is false, so the header then promises data
    // that the file does not hold.
    Put32(b, offBits + stride * static_cast<std::uint32_t>(height));
    Put32(b, 0);
    Put32(b, offBits);
    for (std::uint32_t field : {40u, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)})
        Put32(b, field);
    Put16(b, 1);
    Put16(b, bits);
    // Compression, image size, both resolutions, colors used and colors important. Zero stands for
    // BI_RGB in the first and for the full table in the colors used.
    for (int i = 0; i < 6; ++i)
        Put32(b, 0);
    // Entry 0 is 0x102030 and entry 1 is 0x4F3DAB. The multiplier is odd, so no two indices give
    // the same 24-bit value. Written low byte first, each entry lands as blue, green, red, 0.
    for (std::uint32_t i = 0; i < colors; ++i)
        Put32(b, (i * 0x3F1D7Bu + 0x102030u) & 0xFFFFFFu);
    if (withRows) b.insert(b.end(), static_cast<std::size_t>(stride) * height, rowByte);
    return b;
}

Bytes Cut(Bytes bytes, std::size_t keep)
{
    // The minimum matters: resize with a larger count would lengthen the file with zeros instead
    // of leaving it as it is.
    bytes.resize(std::min(keep, bytes.size()));
    return bytes;
}

// A PNG whose header claims a picture far beyond the block limit.
Bytes HugePng()
{
    // The PNG signature, then the length and type of the header chunk. Its 13 data bytes follow in
    // the loop, with width and height high byte first: 0x000186A0 is 100000.
    Bytes b{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (std::uint8_t byte : {0, 1, 0x86, 0xA0, 0, 1, 0x86, 0xA0, 8, 2, 0, 0, 0})  // 100000 x 100000, RGB
        b.push_back(byte);
    for (int i = 0; i < 4; ++i)
        b.push_back(0);  // the CRC is not looked at before the size is
    return b;
}

struct RefusalCase {
    const char* name;
    // A plain function pointer, so the cases below can use lambdas as long as these capture
    // nothing.
    Bytes (*input)() = nullptr;  // null: no input file
    const char* message;
};
void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << c.name;
}

class ConvertRefusal : public ::testing::TestWithParam<RefusalCase> {};

// Runs each bad input three times: to a new name, over an existing file, and with -info. The same
// message is expected from all three, and neither output may be created or changed.
TEST_P(ConvertRefusal, SaysWhatIsWrongAndWritesNothing)
{
    const RefusalCase& c = GetParam();
    TempDir folder;
    // Without an input function in.pic is never made, which is what the case for a missing file
    // needs.
    if (c.input) WriteFile(folder / "in.pic", c.input());
    const std::string in = Quoted(folder / "in.pic");
    // The whole error text is compared, so the path must appear exactly as it was passed and
    // nothing else may be printed.
    const std::string message = std::string("quirlo-convert: ") + (folder / "in.pic") + ": " + c.message + "\n";

    const ConverterRun run = Convert(folder, in + " " + Quoted(folder / "new.bmp"));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, message);
    EXPECT_FALSE(FileExists(folder / "new.bmp"));

    // The old contents must survive, so the output may not be truncated before the input has
    // proved readable.
    WriteFile(folder / "old.bmp", "old contents");
    EXPECT_EQ(Convert(folder, in + " " + Quoted(folder / "old.bmp")).err, message);
    EXPECT_EQ(ReadFile(folder / "old.bmp"), "old contents");

    const ConverterRun info = Convert(folder, "-info " + in);
    EXPECT_EQ(info.status, 1);
    EXPECT_EQ(info.out, "");
    EXPECT_EQ(info.err, message) << "-info gives the conversion's error";
}

// The 8-bit picture has 1024 table bytes and 20 rows of 32. Keeping 300 row bytes ends it 12 bytes
// into the tenth row; keeping 500 table bytes ends it after 125 entries. The 24-bit one has no
// table, so 54 bytes are the headers alone. BmpTooLarge has no rows either, yet must be refused
// for its size: the size check has to come before the one for missing data.
INSTANTIATE_TEST_SUITE_P(
    Inputs, ConvertRefusal,
    ::testing::Values(RefusalCase{.name = "Missing", .message = "the file does not exist"},
                      RefusalCase{.name = "Text",
                                  .input = [] { return Bytes{'h', 'e', 'l', 'l', 'o', '\n'}; },
                                  .message = "not a picture file (read: BMP, GIF, PCX, Photo CD, PNG, JPEG)"},
                      RefusalCase{.name = "Empty",
                                  .input = [] { return Bytes{}; },
                                  .message = "not a picture file (read: BMP, GIF, PCX, Photo CD, PNG, JPEG)"},
                      RefusalCase{.name = "BmpCutInsideTheRows",
                                  .input = [] { return Cut(MakeDib(30, 20, 8), 54 + 1024 + 300); },
                                  .message = "the file ends inside the picture data"},
                      RefusalCase{.name = "BmpCutInsideTheTable",
                                  .input = [] { return Cut(MakeDib(30, 20, 8), 54 + 500); },
                                  .message = "the file ends inside the picture data"},
                      RefusalCase{.name = "BmpOfThreeBits",
                                  .input = [] { return MakeDib(30, 20, 3); },
                                  .message = "a kind of picture that cannot be read"},
                      RefusalCase{.name = "PngTooLarge", .input = HugePng, .message = "the picture is too large"},
                      RefusalCase{.name = "BmpWithoutRows",
                                  .input = [] { return Cut(MakeDib(30, 20, 24), 54); },
                                  .message = "the file ends inside the picture data"},
                      RefusalCase{.name = "BmpTooLarge",
                                  .input = [] { return MakeDib(20000, 20000, 24, 0, false); },
                                  .message = "the picture is too large"}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// Samples cut short: refused, not half shown.
struct CutCase {
    const char* sample;
    int percentKept;
    // Used by each case that does not name another message.
    const char* said = "the file ends inside the picture data";
};
void PrintTo(const CutCase& c, std::ostream* os)
{
    *os << c.sample << " cut at " << c.percentKept << "%";
}

class ConvertCutSample : public ::testing::TestWithParam<CutCase> {};

TEST_P(ConvertCutSample, IsRefusedAsCutShort)
{
    if (!testing_support::HavePictureTools()) QUIRLO_SKIP_MISSING("ImageMagick and netpbm are not installed");
    TempDir folder;
    const PictureSample* sample = nullptr;
    for (const PictureSample& s : testing_support::PictureSamples())
        if (std::string(s.name) == GetParam().sample) sample = &s;
    ASSERT_NE(sample, nullptr);
    const auto path = testing_support::MakePictureSample(folder.path(), *sample);
    ASSERT_TRUE(path);
    const std::string bytes = ReadFile(*path);
    WriteFile(*path, bytes.substr(0, bytes.size() * GetParam().percentKept / 100));
    const ConverterRun run = Convert(folder, Quoted(*path) + " " + Quoted(folder / "out.bmp"));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(std::string(": ") + GetParam().said), std::string::npos) << run.err;
    EXPECT_FALSE(FileExists(folder / "out.bmp"));
}

// The place of the cut matters as much as the format: Gif is cut both near its start and near its
// end, and the message can depend on what is lost.
INSTANTIATE_TEST_SUITE_P(
    Samples, ConvertCutSample,
    ::testing::Values(CutCase{"Bmp8Bits", 66}, CutCase{"Bmp24Bits", 66}, CutCase{"BmpV5Header", 66},
                      CutCase{"BmpOs2CoreHeader", 66}, CutCase{"Bmp16BitFields", 66}, CutCase{"Bmp32BitFields", 66},
                      CutCase{"Gif", 10}, CutCase{"Gif", 90}, CutCase{"GifInterlaced", 50},
                      // What such a file loses is its palette at the end.
                      CutCase{"Pcx256Colors", 66, "the picture data is damaged"}, CutCase{"Pcx16ColorPlanes", 66},
                      CutCase{"Pcx24BitsImageMagick", 40, "the picture data is damaged"}, CutCase{"PngRgb8", 66},
                      CutCase{"PngPaletteAlpha", 50}, CutCase{"Jpeg", 66}, CutCase{"JpegProgressive", 30}),
    [](const ::testing::TestParamInfo<CutCase>& info) {
        // The percentage is part of the name because a sample may occur twice: GifAt10 and GifAt90
        // must differ.
        return std::string(info.param.sample) + "At" + std::to_string(info.param.percentKept);
    });

// libpng or libjpeg missing, or of a version without the functions the
// decoder calls: the file is refused as wanting its decoder, not as damaged,
// and nothing is written.
class ConvertWithoutDecoder : public ::testing::TestWithParam<const char*> {};

TEST_P(ConvertWithoutDecoder, SaysWhichLibraryIsMissingAndWritesNothing)
{
    if (!testing_support::HavePictureTools()) QUIRLO_SKIP_MISSING("ImageMagick and netpbm are not installed");
    TempDir folder;
    const PictureSample* sample = nullptr;
    for (const PictureSample& s : testing_support::PictureSamples())
        if (std::string(s.name) == GetParam()) sample = &s;
    ASSERT_NE(sample, nullptr);
    const auto path = testing_support::MakePictureSample(folder.path(), *sample);
    ASSERT_TRUE(path);
    const std::string arguments = Quoted(*path) + " " + Quoted(folder / "out.bmp");
    ASSERT_EQ(Convert(folder, arguments).status, 0) << "with the libraries installed the file converts";
    std::filesystem::remove(folder / "out.bmp");

    ASSERT_EQ(setenv("LD_LIBRARY_PATH", QUIRLO_NO_DECODERS_DIR, 1), 0);
    const ConverterRun run = Convert(folder, arguments);
    unsetenv("LD_LIBRARY_PATH");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(": the library that decodes it, libpng16.so.16 or libjpeg.so.62, is not installed"),
              std::string::npos)
        << run.err;
    EXPECT_FALSE(FileExists(folder / "out.bmp"));
}

INSTANTIATE_TEST_SUITE_P(Samples, ConvertWithoutDecoder, ::testing::Values("PngRgb8", "Jpeg"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// ---- -info agrees with the conversion ---------------------------------------

TEST(ConvertInfo, TellsSizesBeyondSixteenBits)
{
    TempDir folder;
    // 70000 does not fit in 16 bits; a width cut down to them would show as 4464.
    WriteFile(folder / "wide.bmp", MakeDib(70000, 2, 1, 0xA5));
    const ConverterRun info = Convert(folder, "-info " + Quoted(folder / "wide.bmp"));
    EXPECT_EQ(info.status, 0) << info.err;
    EXPECT_EQ(info.out, "BMP 70000x2\n");
    ASSERT_EQ(Convert(folder, Quoted(folder / "wide.bmp") + " " + Quoted(folder / "out.bmp")).status, 0);
    const std::string out = ReadFile(folder / "out.bmp");
    ASSERT_GE(out.size(), 54u);
    EXPECT_EQ(Read32(out, 18), 70000u);
    // 70031 / 32 is 2188 in whole numbers, times 4 is 8752. With headers and a table of two colors
    // the file has 62 + 17504 = 17566 bytes.
    EXPECT_EQ(out.size(), 14u + 40 + 8 + 2 * 8752) << "two rows of (70000 + 31) / 32 * 4 bytes";
    // Pixels start at 62, after the 8-byte table. They fill 8750 bytes of each row, so this also
    // expects the two padding bytes to come through unchanged.
    EXPECT_EQ(out.substr(62), std::string(2 * 8752, '\xA5'));
}

// ---- Two bits are written as four ----------------------------------------------

TEST(ConvertDepth, TwoBitPicturesAreWrittenWithFourBits)
{
    if (!testing_support::HavePictureTools()) QUIRLO_SKIP_MISSING("ImageMagick is not installed");
    TempDir folder;
    // Width 7: the indices 0 1 2 3 2 1 0 in each row byte pair, row 0 at the bottom.
    Bytes dib = MakeDib(7, 2, 2);
    const std::size_t rows = 54 + 16;
    for (std::size_t row = 0; row < 2; ++row) {
        dib[rows + 4 * row] = 0b00011011;
        dib[rows + 4 * row + 1] = 0b10010000;
    }
    WriteFile(folder / "two.bmp", dib);
    ASSERT_EQ(Convert(folder, Quoted(folder / "two.bmp") + " " + Quoted(folder / "out.bmp")).status, 0);
    const std::string out = ReadFile(folder / "out.bmp");
    EXPECT_EQ(static_cast<std::uint8_t>(out.at(28)), 4);
    EXPECT_EQ(Read32(out, 46), 16u) << "biClrUsed";
    const auto picture = testing_support::ReferencePicture(folder / "out.bmp");
    ASSERT_TRUE(picture);
    const int indices[7] = {0, 1, 2, 3, 2, 1, 0};
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 7; ++x) {
            const std::uint32_t expected = (static_cast<std::uint32_t>(indices[x]) * 0x3F1D7Bu + 0x102030u) & 0xFFFFFFu;
            EXPECT_EQ(picture->At(x, y), expected) << x << "," << y;
        }
    }
}

// ---- The output ---------------------------------------------------------------

Bytes SmallPicture()
{
    // Needs no table at 24 bits: three rows of 15 bytes padded to 16, 102 bytes in all.
    return MakeDib(5, 3, 24);
}

TEST(ConvertOutput, ASymbolicLinkIsWrittenThroughBesideItsTarget)
{
    TempDir folder;
    std::filesystem::create_directory(folder / "real");
    WriteFile(folder / "in.bmp", SmallPicture());
    WriteFile(folder / "real/target.bmp", "old");
    // A relative link is resolved from the folder that holds the link, not from the current
    // directory of the converter.
    std::filesystem::create_symlink("real/target.bmp", folder / "link.bmp");
    // A conversion to an ordinary new file, used below as the expected contents for the linked
    // outputs.
    ASSERT_EQ(Convert(folder, Quoted(folder / "in.bmp") + " " + Quoted(folder / "plain.bmp")).status, 0);
    ASSERT_EQ(Convert(folder, Quoted(folder / "in.bmp") + " " + Quoted(folder / "link.bmp")).status, 0);
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.bmp")) << "the link stays a link";
    EXPECT_EQ(ReadFile(folder / "real/target.bmp"), ReadFile(folder / "plain.bmp"));
    EXPECT_EQ(Names(folder), (std::vector<std::string>{"in.bmp", "link.bmp", "plain.bmp", "real"}));
    std::vector<std::string> inReal;
    // Listed separately because Names(folder) does not descend, and would miss a file left in the
    // folder of the target.
    for (const auto& entry : std::filesystem::directory_iterator(folder / "real"))
        inReal.push_back(entry.path().filename().string());
    EXPECT_EQ(inReal, std::vector<std::string>{"target.bmp"}) << "a temporary file was left beside the target";

    // The target is missing but its folder exists, so the file can be created where the link
    // points.
    std::filesystem::create_symlink("real/new.bmp", folder / "dangling.bmp");
    ASSERT_EQ(Convert(folder, Quoted(folder / "in.bmp") + " " + Quoted(folder / "dangling.bmp")).status, 0);
    EXPECT_EQ(ReadFile(folder / "real/new.bmp"), ReadFile(folder / "plain.bmp"))
        << "a link to nothing makes its target";
}

TEST(ConvertOutput, AnExistingFileKeepsItsMode)
{
    TempDir folder;
    WriteFile(folder / "in.bmp", SmallPicture());
    WriteFile(folder / "out.bmp", "old");
    ::chmod((folder / "out.bmp").c_str(), 0640);
    // The plain output gives the contents to compare with, so the test shows that the file was
    // really replaced and not merely left with its mode.
    ASSERT_EQ(Convert(folder, Quoted(folder / "in.bmp") + " " + Quoted(folder / "plain.bmp")).status, 0);
    ASSERT_EQ(Convert(folder, Quoted(folder / "in.bmp") + " " + Quoted(folder / "out.bmp")).status, 0);
    struct stat status {};
    ASSERT_EQ(::stat((folder / "out.bmp").c_str(), &status), 0);
    // The mask drops the file type and keeps the permission and special bits. 0640 was chosen
    // above as neither the 0644 of a usual new file nor the 0600 of a typical temporary one would
    // match.
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(ReadFile(folder / "out.bmp"), ReadFile(folder / "plain.bmp"));
}

struct OutputRefusal {
    const char* name;
    // Runs after in.bmp is written and before the folder is listed.
    void (*prepare)(const TempDir& folder);  // makes folder/out.bmp (or what it names)
    const char* output;                      // the output argument, in the folder unless absolute
    const char* message;
};
void PrintTo(const OutputRefusal& c, std::ostream* os)
{
    *os << c.name;
}

class ConvertOutputRefusal : public ::testing::TestWithParam<OutputRefusal> {};

TEST_P(ConvertOutputRefusal, LeavesItAlone)
{
    const OutputRefusal& c = GetParam();
    TempDir folder;
    WriteFile(folder / "in.bmp", SmallPicture());
    c.prepare(folder);
    // An absolute output such as /dev/null is used as it stands; joined to the folder it would
    // name a file that does not exist.
    const std::string output = c.output[0] == '/' ? c.output : folder / c.output;
    // Taken after the preparation, so what the case itself made counts as present. Only names are
    // compared, not contents.
    const std::vector<std::string> before = Names(folder);
    const ConverterRun run = Convert(folder, Quoted(folder / "in.bmp") + " " + Quoted(output));
    EXPECT_EQ(run.status, 1);
    // The path is the one given on the command line, even when it is a link and the trouble lies
    // with its target.
    EXPECT_EQ(run.err, "quirlo-convert: cannot write " + output + ": " + c.message + "\n");
    EXPECT_EQ(Names(folder), before) << "nothing written beside it";
}

// Links are followed before the kind of file is judged: a link to a FIFO gives the same message as
// the FIFO itself, while a link that names itself can never be resolved and has its own.
INSTANTIATE_TEST_SUITE_P(
    Outputs, ConvertOutputRefusal,
    ::testing::Values(
        OutputRefusal{.name = "Directory",
                      .prepare = [](const TempDir& f) { std::filesystem::create_directory(f / "out.bmp"); },
                      .output = "out.bmp",
                      .message = "it is a directory"},
        OutputRefusal{.name = "Fifo",
                      .prepare = [](const TempDir& f) { ::mkfifo((f / "out.bmp").c_str(), 0644); },
                      .output = "out.bmp",
                      .message = "it is a FIFO, not a regular file"},
        OutputRefusal{.name = "LinkToAFifo",
                      .prepare =
                          [](const TempDir& f) {
                              ::mkfifo((f / "pipe").c_str(), 0644);
                              std::filesystem::create_symlink("pipe", f / "out.bmp");
                          },
                      .output = "out.bmp",
                      .message = "it is a FIFO, not a regular file"},
        OutputRefusal{.name = "Device",
                      .prepare = [](const TempDir&) {},
                      .output = "/dev/null",
                      .message = "it is a device, not a regular file"},
        OutputRefusal{.name = "ReadOnly",
                      .prepare =
                          [](const TempDir& f) {
                              // Written while the file still has write permission; chmod takes it
                              // away only afterwards.
                              WriteFile(f / "out.bmp", "keep me");
                              ::chmod((f / "out.bmp").c_str(), 0444);
                          },
                      .output = "out.bmp",
                      .message = "the file is read-only"},
        OutputRefusal{.name = "LinkLoop",
                      .prepare = [](const TempDir& f) { std::filesystem::create_symlink("out.bmp", f / "out.bmp"); },
                      .output = "out.bmp",
                      .message = "too many symbolic links"}),
    [](const ::testing::TestParamInfo<OutputRefusal>& info) { return std::string(info.param.name); });

// Adds what the listing of names cannot show for a read-only output: that the bytes in it are
// still the old ones after the refusal.
TEST(ConvertOutput, AReadOnlyFileKeepsItsContents)
{
    TempDir folder;
    WriteFile(folder / "in.bmp", SmallPicture());
    WriteFile(folder / "out.bmp", "keep me");
    ::chmod((folder / "out.bmp").c_str(), 0444);
    EXPECT_EQ(Convert(folder, Quoted(folder / "in.bmp") + " " + Quoted(folder / "out.bmp")).status, 1);
    EXPECT_EQ(ReadFile(folder / "out.bmp"), "keep me");
}

}  // namespace
