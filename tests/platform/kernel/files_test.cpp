// OpenFile's search order and name matching, and reading through file handles.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "platform/kernel/kernel.h"
#include "tests/support/temp_dir.h"

using testing_support::ReadFile;
using testing_support::ScopedCurrentDir;
using testing_support::ScopedEnv;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

// Opens a name for reading and returns its first line, or "" when it fails.
std::string ReadThrough(const char* name)
{
    OFSTRUCT info{};
    HFILE file = OpenFile(name, &info, OF_READ);
    // HFILE_ERROR and 0 both count as failure, so the tests see one result, "", whichever the open
    // returns. An empty file also gives "", which is why the tests write non-empty contents.
    if (file == HFILE_ERROR || file == 0) return "";
    char buffer[64] = {};
    // Reads at most 63 bytes and does not stop at a line end, so test contents have to stay short.
    LONG got = _lread(file, buffer, sizeof buffer - 1);
    _lclose(file);
    return got > 0 ? std::string(buffer, static_cast<std::size_t>(got)) : "";
}

// Gives each test its own current folder, config folder and PATH folder. Member order matters: the
// two environment overrides and the current-folder change take their paths from the TempDir
// members, so those must be constructed first. Destruction runs in reverse, so the overrides end
// before the folders go.
class FileSearch : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(m_config / "quirlo");
        std::filesystem::create_directories(m_cwd.path());
        std::filesystem::create_directories(m_pathDir.path());
    }
    TempDir m_config;
    TempDir m_cwd;
    TempDir m_pathDir;
    ScopedEnv m_xdg{"XDG_CONFIG_HOME", m_config.path()};
    ScopedEnv m_path{"PATH", m_pathDir.path()};
    ScopedCurrentDir m_here{m_cwd.path()};
};

}  // namespace

TEST_F(FileSearch, BareNamesFollowTheSearchOrder)
{
    const std::string windowsDir = m_config / "quirlo";
    WriteFile(m_cwd / "PIC.BMP", "current");
    WriteFile(windowsDir + "/PIC.BMP", "windows");
    WriteFile(m_pathDir / "PIC.BMP", "path");
    // Three copies of one name hold different text, so the text read tells which folder won.
    // Removing each winner lets the next place in the order show through: current folder, then
    // quirlo under XDG_CONFIG_HOME, then PATH.
    EXPECT_EQ(ReadThrough("PIC.BMP"), "current");
    std::filesystem::remove(m_cwd / "PIC.BMP");
    EXPECT_EQ(ReadThrough("PIC.BMP"), "windows");
    std::filesystem::remove(windowsDir + "/PIC.BMP");
    EXPECT_EQ(ReadThrough("PIC.BMP"), "path");
    std::filesystem::remove(m_pathDir / "PIC.BMP");
    EXPECT_EQ(ReadThrough("PIC.BMP"), "");
}

TEST_F(FileSearch, NamesMatchWithoutRegardToCase)
{
    WriteFile(m_cwd / "qrlo2_se.bmp", "lower");
    EXPECT_EQ(ReadThrough("QRLO2_SE.BMP"), "lower");
    std::filesystem::create_directories(m_cwd / "Logos");
    WriteFile(m_cwd / "Logos/Walk.Bmp", "nested");
    // Both the folder and the file name differ in case from the disk here, so matching has to work
    // on each part of the path, with either separator.
    EXPECT_EQ(ReadThrough("LOGOS\\WALK.BMP"), "nested");
    EXPECT_EQ(ReadThrough("logos/walk.bmp"), "nested");
}

// Needs a file system that tells case apart; otherwise the second WriteFile would replace the
// first file.
TEST_F(FileSearch, ExactMatchWinsOverAnotherCase)
{
    WriteFile(m_cwd / "a.bmp", "lower");
    WriteFile(m_cwd / "A.BMP", "upper");
    EXPECT_EQ(ReadThrough("A.BMP"), "upper");
    EXPECT_EQ(ReadThrough("a.bmp"), "lower");
}

TEST_F(FileSearch, DrivePathsWithBackslashesAreAccepted)
{
    WriteFile(m_cwd / "LOGO.DIB", "drive");
    // A folder /tmp/x becomes C:\tmp\x\LOGO.DIB, so the open must drop the drive and turn the
    // separators round.
    std::string windowsStyle = "C:" + m_cwd.path() + "/LOGO.DIB";
    for (char& c : windowsStyle)
        if (c == '/') c = '\\';
    EXPECT_EQ(ReadThrough(windowsStyle.c_str()), "drive");
}

TEST_F(FileSearch, NamesWithAFolderAreNotSearched)
{
    WriteFile(m_pathDir / "ONLY.BMP", "path");
    // The file does exist in the PATH folder, so reading "path" here would mean the folder part
    // was dropped and the bare name searched for.
    EXPECT_EQ(ReadThrough("sub\\ONLY.BMP"), "");
    EXPECT_EQ(ReadThrough(""), "");
    EXPECT_EQ(ReadThrough(nullptr), "");
    std::filesystem::create_directories(m_cwd / "FOLDER.BMP");
    EXPECT_EQ(ReadThrough("FOLDER.BMP"), "");  // a folder is not a file
}

// Styles that ask for more than reading, by their values:
// writing, reading and writing, creating, and testing that the file is there.
struct StyleCase {
    const char* name;
    UINT style;
};

// GoogleTest finds this by argument-dependent lookup and shows the case's name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const StyleCase& c, std::ostream* out)
{
    *out << c.name;
}

class RefusedStyle : public ::testing::TestWithParam<StyleCase> {};

TEST_P(RefusedStyle, OpensNothingAndLeavesTheFileAlone)
{
    TempDir dir;
    const std::string existing = dir / "kept.bin";
    WriteFile(existing, "kept");
    const std::string missing = dir / "new.bin";
    OFSTRUCT info{};
    EXPECT_EQ(OpenFile(existing.c_str(), &info, GetParam().style), HFILE_ERROR);
    // The missing file shows that a refused create or write style leaves no new file behind, while
    // the existing one shows that nothing was truncated.
    EXPECT_EQ(OpenFile(missing.c_str(), &info, GetParam().style), HFILE_ERROR);
    EXPECT_EQ(ReadFile(existing), "kept");
    EXPECT_FALSE(testing_support::FileExists(missing));
}

const StyleCase kRefusedStyles[] = {
    {.name = "write", .style = 0x0001},
    {.name = "read and write", .style = 0x0002},
    {.name = "create", .style = 0x1000 | 0x0001},
    {.name = "exist", .style = 0x4000},
};

INSTANTIATE_TEST_SUITE_P(Table, RefusedStyle, ::testing::ValuesIn(kRefusedStyles));

TEST(Files, ReadSeekAndClose)
{
    TempDir dir;
    std::string path = dir / "data.bin";
    OFSTRUCT info{};
    WriteFile(path, "0123456789");

    HFILE in = OpenFile(path.c_str(), &info, OF_READ);
    ASSERT_GT(in, 0);
    char buffer[16] = {};
    // Origins are 0 for the start, 1 for the current position and 2 for the end. Reading 3 bytes
    // from 4 leaves the position at 7, so -2 gives 5; the end is 10, so -3 gives 7 and leaves
    // three bytes to read.
    EXPECT_EQ(_llseek(in, 4, 0), 4);
    EXPECT_EQ(_lread(in, buffer, 3), 3);
    EXPECT_EQ(std::string(buffer, 3), "456");
    EXPECT_EQ(_llseek(in, -2, 1), 5);
    EXPECT_EQ(_llseek(in, -3, 2), 7);
    EXPECT_EQ(_lread(in, buffer, 16), 3);  // short read at the end
    EXPECT_EQ(_lread(in, buffer, 16), 0);  // then 0
    EXPECT_EQ(_llseek(in, -20, 1), -1);    // before the start
    EXPECT_EQ(_llseek(in, 0, 7), -1);      // no such origin
    EXPECT_EQ(_lclose(in), 0);
    EXPECT_EQ(_lread(in, buffer, 1), -1);  // closed handles fail
    EXPECT_EQ(_lclose(in), HFILE_ERROR);
    EXPECT_EQ(_lread(0, buffer, 1), -1);
}
