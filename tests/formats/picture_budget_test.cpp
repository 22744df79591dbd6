// Small files that declare huge pictures, and names that lead to no regular
// file: the picture path refuses each with the right reason before it
// allocates anything for the pixels, and never waits on a FIFO or reads a
// device.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "formats/picture_path.h"
#include "platform/kernel/kernel.h"
#include "tests/support/largest_allocation.h"
#include "tests/support/skips.h"
#include "tests/support/temp_dir.h"

using testing_support::Put16;
using testing_support::Put32;
using testing_support::TempDir;

namespace {

using Bytes = std::vector<std::uint8_t>;

void PutBig32(Bytes& b, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        b.push_back(static_cast<std::uint8_t>(value >> shift));
}

// A PNG chunk with a CRC of zeros: the checks come before libpng would look.
void PutChunk(Bytes& b, const char* type, const Bytes& data)
{
    PutBig32(b, static_cast<std::uint32_t>(data.size()));
    b.insert(b.end(), type, type + 4);
    b.insert(b.end(), data.begin(), data.end());
    PutBig32(b, 0);
}

// A PNG's signature and header chunk: `width` x `height` at `depth` bits of
// colour type `colorType`, neither interlaced nor filtered oddly.
Bytes PngStart(std::uint32_t width, std::uint32_t height, std::uint8_t depth, std::uint8_t colorType)
{
    Bytes b{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    PutBig32(header, width);
    PutBig32(header, height);
    header.insert(header.end(), {depth, colorType, 0, 0, 0});
    PutChunk(b, "IHDR", header);
    return b;
}

// 69 bytes: a PNG that declares 9000 x 9000 RGB and holds a few bytes of data.
Bytes HugePng()
{
    Bytes b = PngStart(9000, 9000, 8, 2);
    PutChunk(b, "IDAT", Bytes{0x78, 0x9C, 0x63, 0x60, 0x00, 0x00, 0x00, 0x02, 0x00, 0x01});
    PutChunk(b, "IEND", {});
    return b;
}

// A 256-color PCX header for 9000 x 9000, `data` bytes of runs, and the
// palette when asked for.
Bytes HugePcx(std::size_t data, bool palette)
{
    Bytes b(128, 0);
    b[0] = 10;
    b[1] = 5;
    b[2] = 1;
    b[3] = 8;
    b[8] = static_cast<std::uint8_t>(8999 & 0xFF);
    b[9] = static_cast<std::uint8_t>(8999 >> 8);
    b[10] = static_cast<std::uint8_t>(8999 & 0xFF);
    b[11] = static_cast<std::uint8_t>(8999 >> 8);
    b[65] = 1;
    b[66] = static_cast<std::uint8_t>(9000 & 0xFF);
    b[67] = static_cast<std::uint8_t>(9000 >> 8);
    for (std::size_t i = 0; i < data; i += 2)
        b.insert(b.end(), {0xFF, 0x07});
    b.resize(128 + data);
    if (palette) {
        b.push_back(12);
        b.resize(b.size() + 768, 0x40);
    }
    return b;
}

// 58 bytes: a run-length BMP of 5 x 16,711,679 whose data end at once.
Bytes HugeRleBmp()
{
    Bytes b{'B', 'M'};
    Put32(b, 58);
    Put32(b, 0);
    Put32(b, 58);
    Put32(b, 40);
    Put32(b, 5);
    Put32(b, 16711679);
    Put16(b, 1);
    Put16(b, 8);
    Put32(b, 1);  // BI_RLE8
    Put32(b, 4);
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, 1);
    Put32(b, 0);
    Put32(b, 0x00FFFFFF);
    return b;
}

struct HugeCase {
    const char* name;
    std::function<Bytes()> make;
    PictureProblem problem;
    SIZE size;  // as the header gives it
};
void PrintTo(const HugeCase& c, std::ostream* os)
{
    *os << c.name;
}

class PicturePathHuge : public ::testing::TestWithParam<HugeCase> {};

// The measure above sees a block however GlobalAlloc takes it: from the
// heap, or as pages of its own for a large one.
TEST(LargestAllocationMeasure, SeesSmallAndLargeGlobalBlocks)
{
    if (!testing_support::LargestAllocationIsMeasured())
        QUIRLO_SKIP_UNCURABLE("the sanitizer's runtime owns the allocator in this build");
    for (DWORD bytes : {DWORD{100} << 10, DWORD{8} << 20}) {
        testing_support::ResetLargestAllocation();
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
        ASSERT_NE(block, nullptr);
        EXPECT_GE(testing_support::LargestAllocation(), bytes);
        GlobalFree(block);
    }
}

TEST_P(PicturePathHuge, IsRefusedBeforeAnythingIsAllocated)
{
    const HugeCase& c = GetParam();
    TempDir dir;
    testing_support::WriteFile(dir / "picture", c.make());
    const DWORD blocks = GlobalBlockCount();
    testing_support::ResetLargestAllocation();
    const PictureRead read = ReadPictureFile((dir / "picture").c_str());
    // The file's own bytes are the most it takes; the pixels would be hundreds of MB.
    if (testing_support::LargestAllocationIsMeasured()) {
        EXPECT_LT(testing_support::LargestAllocation(), std::size_t{64} << 10);
    }
    EXPECT_EQ(read.dib, nullptr);
    EXPECT_EQ(read.problem, c.problem) << DescribePictureProblem(read.problem);
    EXPECT_EQ(GlobalBlockCount(), blocks);
    // The saver still bounces with the size the header gives.
    ASSERT_TRUE(read.measured);
    EXPECT_EQ(PictureSize16(read).cx, c.size.cx);
    EXPECT_EQ(PictureSize16(read).cy, c.size.cy);
}

INSTANTIATE_TEST_SUITE_P(
    Files, PicturePathHuge,
    ::testing::Values(
        HugeCase{"Png", HugePng, PictureProblem::EndsInsideData, {9000, 9000}},
        // 929 bytes: the missing palette is found before the rows.
        HugeCase{"PcxWithoutPalette", [] { return HugePcx(801, false); }, PictureProblem::Damaged, {9000, 9000}},
        HugeCase{"PcxWithPalette", [] { return HugePcx(32, true); }, PictureProblem::EndsInsideData, {9000, 9000}},
        HugeCase{"RunLengthBmp",
                 HugeRleBmp,
                 PictureProblem::EndsInsideData,
                 {5, static_cast<std::int16_t>(16711679 & 0xFFFF)}}),
    [](const auto& info) { return std::string(info.param.name); });

// A 9 x 5 grey PNG whose text chunk declares 1,952,801,829 bytes, most of
// two gigabytes, in a file of about eighty.
Bytes PngWithAHugeChunk()
{
    Bytes b = PngStart(9, 5, 4, 0);
    PutBig32(b, 1952801829);
    const char text[] = "tEXtComment";
    b.insert(b.end(), text, text + sizeof text - 1);
    PutBig32(b, 0);
    return b;
}

// The chunk's declared length is never allocated: in a process that may
// take no more than 256 MB more than it has, the file is still refused for
// ending inside its data, not for want of memory. (Under the address
// sanitizer the process's size cannot be limited so.)
TEST(PicturePathChunks, AChunkLongerThanTheFileCostsNoMemory)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer needs the address space this test limits";
#endif
    TempDir dir;
    testing_support::WriteFile(dir / "picture.png", PngWithAHugeChunk());
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        rlimit limit{};
        getrlimit(RLIMIT_AS, &limit);
        std::ifstream maps("/proc/self/statm");
        unsigned long pages = 0;
        maps >> pages;
        limit.rlim_cur = pages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (rlim_t{256} << 20);
        setrlimit(RLIMIT_AS, &limit);
        const PictureRead read = ReadPictureFile((dir / "picture.png").c_str());
        _exit(read.dib == nullptr && read.problem == PictureProblem::EndsInsideData ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

// Names that lead to no regular file, and a file too large for any reader.
struct FileCase {
    const char* name;
    std::function<std::string(const TempDir&)> make;
    PictureProblem problem;
};
void PrintTo(const FileCase& c, std::ostream* os)
{
    *os << c.name;
}

class PicturePathFile : public ::testing::TestWithParam<FileCase> {};

TEST_P(PicturePathFile, SaysWhatTheNameIs)
{
    TempDir dir;
    const std::string path = GetParam().make(dir);
    const PictureRead read = ReadPictureFile(path.c_str());
    EXPECT_EQ(read.dib, nullptr);
    EXPECT_EQ(read.problem, GetParam().problem) << DescribePictureProblem(read.problem);
}

INSTANTIATE_TEST_SUITE_P(
    Names, PicturePathFile,
    ::testing::Values(FileCase{"Directory", [](const TempDir& d) { return d.path(); }, PictureProblem::NotRegularFile},
                      FileCase{"Fifo",
                               [](const TempDir& d) {
                                   const std::string path = d / "pipe";
                                   ::mkfifo(path.c_str(), 0600);
                                   return path;
                               },
                               PictureProblem::NotRegularFile},
                      FileCase{"DevZero", [](const TempDir&) { return std::string("/dev/zero"); },
                               PictureProblem::NotRegularFile},
                      FileCase{"DevUrandom", [](const TempDir&) { return std::string("/dev/urandom"); },
                               PictureProblem::NotRegularFile},
                      // 4 GiB, sparse, that begins as a whole PNG: too large, told
                      // from its 64-bit size before anything is read.
                      FileCase{"FourGigabytes",
                               [](const TempDir& d) {
                                   const std::string path = d / "big.png";
                                   testing_support::WriteFile(path, HugePng());
                                   std::filesystem::resize_file(path, 4ull << 30);
                                   return path;
                               },
                               PictureProblem::TooLarge}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
