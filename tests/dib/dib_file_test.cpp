// The DIB file reader: headers, color tables, rows, files cut short and pictures refused.
#include "dib/dib_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/kernel/kernel.h"
#include "tests/support/temp_dir.h"

using testing_support::Put16;
using testing_support::Put32;
using testing_support::ScopedCurrentDir;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

using Bytes = std::vector<std::uint8_t>;

// The fields of a DIB file's two headers; WriteHeaders lays them out at the
// offsets the format gives (file header 0..13, information header 14..53).
struct DibFields {
    // Kept as two characters so that a test can spoil either one.
    char signature[2] = {'B', 'M'};
    // Zero lies inside the headers and cannot be where the pixels start, so a test that leaves it
    // has its table and rows read straight after the header, the plain way.
    std::uint32_t offBits = 0;
    std::uint32_t headerSize = 40;
    std::int32_t width = 4;
    // Positive, so the rows are stored from the bottom up; a negative height means top-down rows,
    // which the loader refuses.
    std::int32_t height = 2;
    unsigned bitCount = 8;
    std::uint32_t compression = BI_RGB;
    std::uint32_t sizeImage = 12345;  // any value: the reader writes its own
    std::uint32_t clrUsed = 0;
    // Not zero, so that a test can see the loader reset it.
    std::uint32_t clrImportant = 7;
};

Bytes WriteHeaders(const DibFields& f)
{
    // The fields are appended one by one because the file header is 14 bytes long and puts 32-bit
    // fields at offsets 2 and 10, where a plain struct would have padding.
    Bytes bytes{static_cast<std::uint8_t>(f.signature[0]), static_cast<std::uint8_t>(f.signature[1])};
    Put32(bytes, 0);  // bfSize, never read
    Put16(bytes, 0);
    Put16(bytes, 0);
    Put32(bytes, f.offBits);
    Put32(bytes, f.headerSize);
    // The cast keeps the bit pattern, so a negative size reaches the file as its two's complement.
    Put32(bytes, static_cast<std::uint32_t>(f.width));
    Put32(bytes, static_cast<std::uint32_t>(f.height));
    Put16(bytes, 1);
    Put16(bytes, f.bitCount);
    Put32(bytes, f.compression);
    Put32(bytes, f.sizeImage);
    // The two resolutions differ, so that a swap, or one value used for both, would show.
    Put32(bytes, 3780);  // biXPelsPerMeter
    Put32(bytes, 3781);  // biYPelsPerMeter
    Put32(bytes, f.clrUsed);
    Put32(bytes, f.clrImportant);
    return bytes;
}

// `count` bytes numbered from `first`, so misplaced bytes show.
Bytes Numbered(std::size_t count, unsigned first)
{
    // Steps of 7 modulo 256 run through all 256 byte values before they repeat, so a shift shows
    // unless it is a multiple of 256 bytes. Numbered(3, 1) gives 1, 8, 15.
    Bytes bytes(count);
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<std::uint8_t>(first + i * 7);
    return bytes;
}

Bytes Joined(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// A packed DIB's bytes, copied out and freed; empty for a zero handle.
Bytes TakeBlock(PackedDib dib)
{
    if (!dib) return {};
    // Checked before the lock below, which raises the count itself.
    EXPECT_EQ(GlobalLockCount(dib), 0) << "handed out locked";
    const auto* bytes = static_cast<const std::uint8_t*>(GlobalLock(dib));
    // The bytes are copied out while the block is locked; after FreeDib neither the pointer nor
    // the handle may be used.
    Bytes copy(bytes, bytes + GlobalSize(dib));
    GlobalUnlock(dib);
    FreeDib(dib);
    return copy;
}

// Returns a header of zeros for a block that is too short, so a failed load shows as wrong fields
// and not as a read past the end.
BITMAPINFOHEADER HeaderOf(const Bytes& block)
{
    BITMAPINFOHEADER header{};
    if (block.size() >= sizeof header) std::memcpy(&header, block.data(), sizeof header);
    return header;
}

// Keeps each test's files in a folder of its own. Write gives each file a new number, and Load
// takes the bytes through a real file and hands back the block's contents.
class DibFile : public ::testing::Test {
protected:
    std::string Write(const Bytes& bytes)
    {
        const std::string path = m_dir / ("picture" + std::to_string(m_files++) + ".bmp");
        WriteFile(path, bytes);
        return path;
    }
    Bytes Load(const Bytes& bytes) { return TakeBlock(LoadDibFile(Write(bytes).c_str())); }

    TempDir m_dir;
    int m_files = 0;
};

TEST_F(DibFile, TwentyFourBitsHaveNoTable)
{
    DibFields f;
    f.width = 10;
    f.height = 3;
    f.bitCount = 24;
    // The file holds no table, and with offBits at 0 the loader must not skip 20 bytes for these
    // five entries; the block's count comes out as 0.
    f.clrUsed = 5;
    const Bytes rows = Numbered(96, 1);  // three rows of 32 bytes (30 + 2 padding)
    const Bytes file = Joined({WriteHeaders(f), rows});
    SIZE size{};
    ASSERT_EQ(GetDibFileSize(Write(file).c_str(), &size), TRUE);
    EXPECT_EQ(size.cx, 10);
    EXPECT_EQ(size.cy, 3);

    const Bytes block = Load(file);
    ASSERT_EQ(block.size(), 40u + 96);
    const BITMAPINFOHEADER header = HeaderOf(block);
    EXPECT_EQ(header.biClrUsed, 0u);
    EXPECT_EQ(header.biClrImportant, 0u);
    EXPECT_EQ(header.biSizeImage, 96u);
    EXPECT_EQ(header.biXPelsPerMeter, 3780);  // the rest as the file has it
    EXPECT_EQ(header.biYPelsPerMeter, 3781);
    // The file's data starts at 14 + 40 = 54, the block's at 40, because a packed DIB has no file
    // header.
    EXPECT_EQ(Bytes(block.begin() + 40, block.end()), Bytes(file.begin() + 54, file.end()));
}

TEST_F(DibFile, TheFullTableIsReadWhateverClrUsedSays)
{
    DibFields f;
    f.width = 32;
    f.height = 32;
    f.clrUsed = 16;
    const Bytes table = Numbered(16 * 4, 3);
    const Bytes rows = Numbered(32 * 32, 100);
    const Bytes tail = Numbered(960, 7);  // what the shift leaves for the last rows
    const Bytes block = Load(Joined({WriteHeaders(f), table, rows, tail}));
    ASSERT_EQ(block.size(), 40u + 1024 + 1024);
    EXPECT_EQ(HeaderOf(block).biClrUsed, 256u);
    EXPECT_EQ(HeaderOf(block).biSizeImage, 1024u);
    // The file's 64 table bytes, then its first 960 pixel bytes make the table;
    // the picture comes out shifted, its last rows taken from what follows.
    EXPECT_EQ(Bytes(block.begin() + 40, block.begin() + 104), table);
    EXPECT_EQ(Bytes(block.begin() + 104, block.begin() + 1064), Bytes(rows.begin(), rows.begin() + 960));
    EXPECT_EQ(Bytes(block.begin() + 1064, block.begin() + 1128), Bytes(rows.begin() + 960, rows.end()));
    EXPECT_EQ(Bytes(block.begin() + 1128, block.end()), tail);
}

TEST_F(DibFile, OneBitRowsAreReadAtTheirStride)
{
    DibFields f;
    f.width = 33;
    f.height = 2;
    f.bitCount = 1;
    // Two table entries take 8 bytes and two rows of 33 bits, padded to 8 bytes each, take 16, so
    // the pixels start at byte 62 of the file and byte 48 of the block.
    const Bytes file = Joined({WriteHeaders(f), Numbered(8, 9), Numbered(16, 50)});
    const Bytes block = Load(file);
    ASSERT_EQ(block.size(), 40u + 8 + 16);
    EXPECT_EQ(HeaderOf(block).biSizeImage, 16u);
    EXPECT_EQ(HeaderOf(block).biClrUsed, 2u);
    EXPECT_EQ(Bytes(block.begin() + 48, block.end()), Bytes(file.begin() + 62, file.end()));
}

TEST_F(DibFile, WithoutAFileHeaderAGapBeforeThePixelsIsReadAsPixels)
{
    DibFields f;
    f.signature[0] = 'X';  // not "BM": bfOffBits is not to be trusted
    f.width = 4;
    f.height = 2;
    f.offBits = 54 + 1024 + 4;  // the file says its pixels start 4 bytes after the table
    const Bytes gap{0xEE, 0xEE, 0xEE, 0xEE};
    const Bytes rows = Numbered(8, 20);
    const Bytes block = Load(Joined({WriteHeaders(f), Numbered(1024, 1), gap, rows}));
    ASSERT_EQ(block.size(), 40u + 1024 + 8);
    // The rows are read from byte 54 + 1024, so the gap becomes the first row of four bytes, the
    // file's first row becomes the second, and its last four bytes are not read.
    EXPECT_EQ(Bytes(block.begin() + 1064, block.end()), Joined({gap, Bytes(rows.begin(), rows.begin() + 4)}));
}

// Files with a file header ("BM" and a bfOffBits) and how the reader takes
// them: from bfOffBits with the table biClrUsed gives when the header can be
// trusted, the plain way otherwise.
struct LayoutCase {
    const char* name;
    char signature = 'M';  // the second byte of "BM"
    unsigned bitCount = 8;
    std::uint32_t clrUsed = 0;
    // Kept apart from clrUsed because the two can differ: a clrUsed of 0 stands for the full
    // table, and 300 is more than an 8-bit table can hold.
    std::uint32_t tableInFile = 256;  // entries written after the header
    std::uint32_t gap = 0;            // bytes between the table and the rows
    std::int64_t offBitsChange = 0;   // added to the true start of the rows
    std::uint32_t tail = 0;           // bytes after the rows
    bool trusted = true;              // rows and table found where the file says
};
void PrintTo(const LayoutCase& c, std::ostream* os)
{
    *os << c.name;
}

class DibFileLayout : public DibFile, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(DibFileLayout, RowsAndTableComeFromWhereTheFileSays)
{
    const LayoutCase& c = GetParam();
    DibFields f;
    f.signature[1] = c.signature;
    f.width = 4;
    f.height = 2;
    f.bitCount = c.bitCount;
    f.clrUsed = c.clrUsed;
    // A row of four pixels has 96 bits at 24 bits per pixel, so 12 bytes; at 8 bits it has exactly
    // 4 bytes and at 4 bits it is padded from 2 to 4.
    const std::uint32_t stride = c.bitCount == 24 ? 12 : 4;
    // ShorterTableAndGap, for example, has its rows at 54 + 4 * 2 + 9 = 71.
    const std::uint32_t rowsAt = 54 + 4 * c.tableInFile + c.gap;
    f.offBits = static_cast<std::uint32_t>(rowsAt + c.offBitsChange);
    const Bytes table = Numbered(4 * c.tableInFile, 3);
    const Bytes rows = Numbered(2 * stride, 200);
    const Bytes file = Joined({WriteHeaders(f), table, Bytes(c.gap, 0xEE), rows, Numbered(c.tail, 77)});
    // Starts as something other than None, so a loader that reports nothing fails the check below.
    PictureProblem problem = PictureProblem::Damaged;
    const Bytes block = TakeBlock(LoadDibFile(Write(file).c_str(), &problem));

    // The block has room for the full table whatever the file holds: 4 << 8 = 1024 bytes at 8
    // bits, 4 << 4 = 64 at 4 bits, and none at 24.
    const std::uint32_t blockTable = c.bitCount == 24 ? 0 : 4u << c.bitCount;
    ASSERT_EQ(block.size(), 40u + blockTable + 2 * stride);
    EXPECT_EQ(HeaderOf(block).biClrUsed, blockTable / 4);
    const Bytes blockRows(block.begin() + 40 + blockTable, block.end());
    if (c.trusted) {
        EXPECT_EQ(problem, PictureProblem::None);
        EXPECT_EQ(blockRows, rows);
        // ShorterTable copies 64 bytes and leaves 960 zero. With 24 bits the block has no table,
        // so the file's five entries are skipped and nothing is compared here.
        const std::uint32_t copied = std::min<std::uint32_t>(table.size(), blockTable);
        EXPECT_EQ(Bytes(block.begin() + 40, block.begin() + 40 + copied), Bytes(table.begin(), table.begin() + copied));
        EXPECT_EQ(Bytes(block.begin() + 40 + copied, block.begin() + 40 + blockTable), Bytes(blockTable - copied, 0))
            << "the entries the file does not hold are black";
    } else {
        // The plain way: the full table and the rows right after the header.
        const Bytes body(file.begin() + 54, file.end());
        // The block takes as many bytes as it has room for, in file order, and anything the file
        // lacks is zero. The tail of 1100 bytes in these cases is more than the 960 missing table
        // bytes, so the block is filled.
        Bytes expected(body.begin(), body.begin() + std::min<std::size_t>(body.size(), blockTable + 2 * stride));
        expected.resize(blockTable + 2 * stride, 0);
        EXPECT_EQ(Bytes(block.begin() + 40, block.end()), expected);
    }
}

// The untrusted cases have their rows at 54 + 64 = 118. An offset of 114 lies inside the table,
// and 118 + 1109 = 1227 lies one byte past the file's 54 + 64 + 8 + 1100 = 1226.
INSTANTIATE_TEST_SUITE_P(
    Files, DibFileLayout,
    ::testing::Values(
        LayoutCase{.name = "GapBeforeTheRows", .gap = 4},
        LayoutCase{.name = "ShorterTable", .clrUsed = 16, .tableInFile = 16},
        LayoutCase{.name = "ShorterTableAndGap", .clrUsed = 2, .tableInFile = 2, .gap = 9},
        LayoutCase{.name = "FourBitsShorterTable", .bitCount = 4, .clrUsed = 3, .tableInFile = 3},
        LayoutCase{.name = "ClrUsedAboveTheFullTable", .clrUsed = 300, .tableInFile = 256},
        LayoutCase{.name = "TwentyFourBitsWithATable", .bitCount = 24, .clrUsed = 5, .tableInFile = 5},
        LayoutCase{.name = "TwentyFourBitsGap", .bitCount = 24, .tableInFile = 0, .gap = 6},
        LayoutCase{.name = "NotBM", .signature = 'A', .clrUsed = 16, .tableInFile = 16, .tail = 1100, .trusted = false},
        LayoutCase{.name = "OffBitsInsideTheTable",
                   .clrUsed = 16,
                   .tableInFile = 16,
                   .offBitsChange = -4,
                   .tail = 1100,
                   .trusted = false},
        LayoutCase{.name = "OffBitsPastTheEnd",
                   .clrUsed = 16,
                   .tableInFile = 16,
                   .offBitsChange = 1109,
                   .tail = 1100,
                   .trusted = false}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

TEST_F(DibFile, TheFileHeaderIsNeverLookedAt)
{
    DibFields f;
    // Neither signature byte is right, and the picture still loads the plain way.
    f.signature[0] = 'X';
    f.signature[1] = 'Y';
    const Bytes pixelPart = Joined({Numbered(1024, 1), Numbered(8, 40)});
    const Bytes block = Load(Joined({WriteHeaders(f), pixelPart}));
    ASSERT_EQ(block.size(), 40u + 1024 + 8);
    EXPECT_EQ(Bytes(block.begin() + 40, block.end()), pixelPart);
}

TEST_F(DibFile, CompressedFilesHaveASizeButDoNotLoad)
{
    DibFields f;
    f.width = 640;
    f.height = 480;
    f.compression = BI_RLE8;
    const std::string path = Write(Joined({WriteHeaders(f), Numbered(1024 + 300, 0)}));
    // Counted after the file is written, so the comparison below covers just the size query and
    // the load.
    const DWORD blocks = GlobalBlockCount();
    SIZE size{};
    // The size query needs nothing but the header, so it answers for a compression the loader
    // refuses.
    EXPECT_EQ(GetDibFileSize(path.c_str(), &size), TRUE);
    EXPECT_EQ(size.cx, 640);
    EXPECT_EQ(size.cy, 480);
    EXPECT_EQ(LoadDibFile(path.c_str()), nullptr);
    EXPECT_EQ(GlobalBlockCount(), blocks);  // the header block was freed
}

TEST_F(DibFile, TheSizeQueryGivesTheLowSixteenBits)
{
    DibFields f;
    f.width = 70000;
    f.height = -5;
    f.bitCount = 1;
    SIZE size{};
    // The file ends after its headers, which is enough for the size query.
    ASSERT_EQ(GetDibFileSize(Write(WriteHeaders(f)).c_str(), &size), TRUE);
    // 70000 comes out as 4464. The low 16 bits are taken as a signed number, so the height of -5
    // survives.
    EXPECT_EQ(size.cx, 70000 - 65536);
    EXPECT_EQ(size.cy, -5);
}

TEST_F(DibFile, TheLoaderUsesTheFullWidth)
{
    DibFields f;
    f.width = 70000;
    f.height = 1;
    f.bitCount = 1;
    const Bytes row = Numbered(8752, 5);  // (70000 + 31) / 32 * 4
    // The two table entries take 8 bytes, so the row starts at byte 48 of the block.
    const Bytes block = Load(Joined({WriteHeaders(f), Numbered(8, 0), row}));
    EXPECT_EQ(HeaderOf(block).biWidth, 70000);
    EXPECT_EQ(HeaderOf(block).biSizeImage, 8752u);
    ASSERT_EQ(block.size(), 48u + 8752);
    EXPECT_EQ(Bytes(block.begin() + 48, block.end()), row);
}

TEST_F(DibFile, TwoBitPicturesLoadWithFourEntries)
{
    DibFields f;
    // The table for 2 bits has four entries, 16 bytes, and three rows of 8 bytes make 24.
    f.width = 17;  // 34 bits: a stride of 8
    f.height = 3;
    f.bitCount = 2;
    const Bytes file = Joined({WriteHeaders(f), Numbered(16, 1), Numbered(24, 60)});
    const Bytes block = Load(file);
    ASSERT_EQ(block.size(), 40u + 16 + 24);
    EXPECT_EQ(HeaderOf(block).biClrUsed, 4u);
    EXPECT_EQ(HeaderOf(block).biSizeImage, 24u);
    EXPECT_EQ(Bytes(block.begin() + 40, block.end()), Bytes(file.begin() + 54, file.end()));
}

TEST_F(DibFile, RowsCutShortAreRefusedBeforeAnyBlock)
{
    DibFields f;
    f.width = 9000;
    f.height = 9000;
    f.bitCount = 24;
    const Bytes present = Numbered(32 + 5, 1);  // a few bytes of 243 MB of rows
    const DWORD blocks = GlobalBlockCount();
    PictureProblem problem = PictureProblem::None;
    EXPECT_EQ(LoadDibFile(Write(Joined({WriteHeaders(f), present})).c_str(), &problem), nullptr);
    EXPECT_EQ(problem, PictureProblem::EndsInsideData);
    EXPECT_EQ(GlobalBlockCount(), blocks);
}

TEST_F(DibFile, NoRowsToReadTakeNoTime)
{
    DibFields f;
    f.width = 0;
    // A loop that went through the rows one by one would run more than two thousand million times
    // here.
    f.height = 0x7FFFFFFF;  // rows of zero bytes: nothing to read, however many
    f.bitCount = 8;
    const Bytes block = Load(Joined({WriteHeaders(f), Numbered(1024, 0)}));
    ASSERT_EQ(block.size(), 40u + 1024);
    EXPECT_EQ(HeaderOf(block).biSizeImage, 0u);
}

TEST_F(DibFile, TheLargestBlockLoadsAndOneRowMoreDoesNot)
{
    // 8 bits, width 65536: each row is 64 KiB; 4095 rows and the table fit in
    // the 256 MiB limit, 4096 do not.
    DibFields f;
    f.width = 65536;
    f.height = 4095;
    const Bytes table = Numbered(1024, 0);
    // The rows are a hole in a sparse file: the file holds them without
    // their taking any room on the disk.
    const auto sparse = [&](const DibFields& fields) {
        const std::string path = Write(Joined({WriteHeaders(fields), table}));
        std::filesystem::resize_file(path, 54 + 1024 + std::uint64_t{65536} * static_cast<std::uint64_t>(fields.height));
        return path;
    };
    PackedDib largest = LoadDibFile(sparse(f).c_str());
    ASSERT_NE(largest, nullptr);
    EXPECT_EQ(GlobalSize(largest), 1064u + 4095u * 65536u);
    FreeDib(largest);
    f.height = 4096;
    PictureProblem problem = PictureProblem::None;
    EXPECT_EQ(LoadDibFile(sparse(f).c_str(), &problem), nullptr);
    EXPECT_EQ(problem, PictureProblem::TooLarge);
}

// Files that must not load, and whether the size query still answers.
struct RefusedCase {
    const char* name;
    // A plain function pointer, so the lambdas in the list below cannot capture anything.
    void (*change)(DibFields&);
    std::size_t keep;  // bytes of the file kept; 0 for all
    // True where the file holds a whole 40-byte header, even one for a format the loader refuses.
    bool sizeKnown;
};
void PrintTo(const RefusedCase& c, std::ostream* os)
{
    *os << c.name;
}

class DibFileRefuses : public DibFile, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(DibFileRefuses, WithoutLeavingAnythingBehind)
{
    DibFields f;
    f.width = 6;
    f.height = 2;
    GetParam().change(f);
    // Unchanged, this file would load: rows of 6 pixels take 8 bytes, so the 64 bytes after the
    // table are more than enough. A refusal therefore comes from the change or the cut.
    Bytes file = Joined({WriteHeaders(f), Numbered(1024, 0), Numbered(64, 1)});
    if (GetParam().keep) file.resize(GetParam().keep);
    const std::string path = Write(file);

    const DWORD blocks = GlobalBlockCount();
    OFSTRUCT info{};
    // Opened and closed just to learn which number comes next; if a call below leaves its file
    // open, the same OpenFile at the end gets another number.
    const HFILE probe = OpenFile(path.c_str(), &info, OF_READ);  // the next free file handle
    _lclose(probe);

    // Recognisable values, because a query that fails must not write to the caller's size.
    SIZE size{111, 222};
    EXPECT_EQ(GetDibFileSize(path.c_str(), &size), GetParam().sizeKnown ? TRUE : FALSE);
    if (!GetParam().sizeKnown) {
        EXPECT_EQ(size.cx, 111);  // untouched
        EXPECT_EQ(size.cy, 222);
    }
    EXPECT_EQ(LoadDibFile(path.c_str()), nullptr);
    EXPECT_EQ(GlobalBlockCount(), blocks);
    const HFILE again = OpenFile(path.c_str(), &info, OF_READ);
    EXPECT_EQ(again, probe) << "a file was left open";
    _lclose(again);
}

// In the cut files, byte 16 lies inside the size field at 14 to 17, byte 40 inside the header that
// ends at 54, and 1054 inside the table that ends at 1078. One byte is the shortest file here, as
// a keep of 0 means the whole file.
INSTANTIATE_TEST_SUITE_P(Files, DibFileRefuses,
                         ::testing::Values(RefusedCase{"CoreHeader", [](DibFields& f) { f.headerSize = 12; }, 0, false},
                                           RefusedCase{"V4Header", [](DibFields& f) { f.headerSize = 108; }, 0, false},
                                           RefusedCase{"V5Header", [](DibFields& f) { f.headerSize = 124; }, 0, false},
                                           RefusedCase{"Bits0", [](DibFields& f) { f.bitCount = 0; }, 0, true},
                                           RefusedCase{"Bits3", [](DibFields& f) { f.bitCount = 3; }, 0, true},
                                           RefusedCase{"Bits5", [](DibFields& f) { f.bitCount = 5; }, 0, true},
                                           RefusedCase{"Bits6", [](DibFields& f) { f.bitCount = 6; }, 0, true},
                                           RefusedCase{"Bits7", [](DibFields& f) { f.bitCount = 7; }, 0, true},
                                           RefusedCase{"Bits9", [](DibFields& f) { f.bitCount = 9; }, 0, true},
                                           RefusedCase{"Bits16", [](DibFields& f) { f.bitCount = 16; }, 0, true},
                                           RefusedCase{"Bits23", [](DibFields& f) { f.bitCount = 23; }, 0, true},
                                           RefusedCase{"Bits25", [](DibFields& f) { f.bitCount = 25; }, 0, true},
                                           RefusedCase{"Bits32", [](DibFields& f) { f.bitCount = 32; }, 0, true},
                                           RefusedCase{"Rle4", [](DibFields& f) { f.compression = BI_RLE4; }, 0, true},
                                           RefusedCase{"NegativeWidth", [](DibFields& f) { f.width = -6; }, 0, true},
                                           RefusedCase{"TopDown", [](DibFields& f) { f.height = -2; }, 0, true},
                                           RefusedCase{"BeyondTheBlockLimit",
                                                       [](DibFields& f) {
                                                           // 10000 pixels of 24 bits are 30000 bytes a row, so
                                                           // the rows need 300000000 bytes, above the limit of
                                                           // 268435456.
                                                           f.bitCount = 24;
                                                           f.width = 10000;
                                                           f.height = 10000;
                                                       },
                                                       0, true},
                                           // 178956971 x 24 bits wraps to 8 bits in 32-bit arithmetic.
                                           RefusedCase{"WidthThatWouldWrap",
                                                       [](DibFields& f) {
                                                           f.bitCount = 24;
                                                           // The true row is 536870916 bytes, beyond the limit.
                                                           // Wrapped to 8 bits it would be padded to 4 bytes,
                                                           // and the loader would make a tiny block for a huge
                                                           // width.
                                                           f.width = 178956971;
                                                           f.height = 1;
                                                       },
                                                       0, true},
                                           RefusedCase{"LargestSizes",
                                                       [](DibFields& f) {
                                                           f.bitCount = 24;
                                                           // Rows of 6442450944 bytes times 2147483647 come to
                                                           // about 1.38e19, too much for a signed 64-bit number
                                                           // though not for an unsigned one.
                                                           f.width = 0x7FFFFFFF;
                                                           f.height = 0x7FFFFFFF;
                                                       },
                                                       0, true},
                                           RefusedCase{"EndsInsideTheSizeField", [](DibFields&) {}, 16, false},
                                           RefusedCase{"EndsInsideTheHeader", [](DibFields&) {}, 40, false},
                                           RefusedCase{"EndsInsideTheTable", [](DibFields&) {}, 54 + 1000, true},
                                           RefusedCase{"EmptyFile", [](DibFields&) {}, 1, false}),
                         [](const ::testing::TestParamInfo<RefusedCase>& info) {
                             // The name becomes part of the test's name, so it may hold just
                             // letters, digits and underscores and must not occur twice in the
                             // list.
                             return std::string(info.param.name);
                         });

// What the loader says about a file, and whether it still hands out a block.
struct ProblemCase {
    const char* name;
    // Does nothing by default, for the cases that are only cut short or left whole.
    void (*change)(DibFields&) = [](DibFields&) {};
    std::size_t keep = 0;  // bytes of the file kept; 0 for all
    PictureProblem problem;
    bool loads = false;
};
void PrintTo(const ProblemCase& c, std::ostream* os)
{
    *os << c.name;
}

class DibFileProblem : public DibFile, public ::testing::WithParamInterface<ProblemCase> {};

TEST_P(DibFileProblem, IsReported)
{
    const ProblemCase& c = GetParam();
    DibFields f;
    f.width = 6;
    f.height = 2;
    c.change(f);
    // Two rows of 8 bytes follow the table, so the whole file is 54 + 1024 + 16 = 1094 bytes.
    Bytes file = Joined({WriteHeaders(f), Numbered(1024, 0), Numbered(16, 1)});
    if (c.keep) file.resize(c.keep);
    PictureProblem problem = PictureProblem::None;
    PackedDib dib = LoadDibFile(Write(file).c_str(), &problem);
    // Handle and problem are checked separately, because a file cut inside its rows gives both a
    // picture and a report.
    EXPECT_EQ(dib != nullptr, c.loads);
    EXPECT_EQ(problem, c.problem);
    // Called with a null handle too, in the cases where nothing loaded.
    FreeDib(dib);
}

INSTANTIATE_TEST_SUITE_P(
    Files, DibFileProblem,
    ::testing::Values(
        ProblemCase{.name = "Whole", .problem = PictureProblem::None, .loads = true},
        ProblemCase{.name = "CutInsideTheRows", .keep = 54 + 1024 + 9, .problem = PictureProblem::EndsInsideData},
        ProblemCase{.name = "CutInsideTheTable", .keep = 54 + 100, .problem = PictureProblem::EndsInsideData},
        ProblemCase{.name = "CutInsideTheHeader", .keep = 30, .problem = PictureProblem::EndsInsideData},
        ProblemCase{.name = "CutInsideTheSizeField", .keep = 16, .problem = PictureProblem::NotAPicture},
        ProblemCase{.name = "CoreHeader",
                    .change = [](DibFields& f) { f.headerSize = 12; },
                    .problem = PictureProblem::NotAPicture},
        ProblemCase{.name = "SixteenBits",
                    .change = [](DibFields& f) { f.bitCount = 16; },
                    .problem = PictureProblem::Unsupported},
        ProblemCase{.name = "ThreeBits",
                    .change = [](DibFields& f) { f.bitCount = 3; },
                    .problem = PictureProblem::Unsupported},
        ProblemCase{.name = "Rle8",
                    .change = [](DibFields& f) { f.compression = BI_RLE8; },
                    .problem = PictureProblem::Unsupported},
        ProblemCase{
            .name = "TopDown", .change = [](DibFields& f) { f.height = -2; }, .problem = PictureProblem::Unsupported},
        ProblemCase{.name = "BeyondTheBlockLimit",
                    .change =
                        [](DibFields& f) {
                            f.bitCount = 24;
                            f.width = 10000;
                            f.height = 10000;
                        },
                    .problem = PictureProblem::TooLarge}),
    [](const ::testing::TestParamInfo<ProblemCase>& info) { return std::string(info.param.name); });

TEST_F(DibFile, AMissingFileIsReportedAsMissing)
{
    PictureProblem problem = PictureProblem::None;
    EXPECT_EQ(LoadDibFile((m_dir / "nowhere.bmp").c_str(), &problem), nullptr);
    // Kept apart from NotAPicture, which is the answer for a file that exists but has no usable
    // header.
    EXPECT_EQ(problem, PictureProblem::NotFound);
}

TEST_F(DibFile, MissingFilesFail)
{
    SIZE size{3, 4};
    EXPECT_EQ(GetDibFileSize((m_dir / "nowhere.bmp").c_str(), &size), FALSE);
    // As with a refused file, a failed query leaves the caller's size alone.
    EXPECT_EQ(size.cx, 3);
    EXPECT_EQ(LoadDibFile((m_dir / "nowhere.bmp").c_str()), nullptr);
    EXPECT_EQ(LoadDibFile(""), nullptr);
    // A null path fails just like the name of an absent file.
    EXPECT_EQ(LoadDibFile(nullptr), nullptr);
    EXPECT_EQ(GetDibFileSize(nullptr, &size), FALSE);
}

TEST_F(DibFile, ABareNameIsFoundInTheCurrentDirectory)
{
    DibFields f;
    WriteFile(m_dir / "QRLO2_SE.BMP", Joined({WriteHeaders(f), Numbered(1024 + 8, 0)}));
    // Destroyed at the end of the test body, before the fixture removes the folder it points to.
    ScopedCurrentDir here(m_dir.path());
    SIZE size{};
    // The file was written in capitals and is asked for in small letters, so the lookup has to
    // ignore case even on a file system that does not.
    EXPECT_EQ(GetDibFileSize("qrlo2_se.bmp", &size), TRUE);
    EXPECT_EQ(TakeBlock(LoadDibFile("QRLO2_SE.BMP")).size(), 40u + 1024 + 8);
}

}  // namespace
