// Private profiles read and written through KERNEL.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/kernel/kernel.h"
#include "tests/support/temp_dir.h"

using testing_support::ReadFile;
using testing_support::ScopedEnv;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

// Gives each test its own configuration folder. The calls name just "test.INI", without a path, so
// they go through the lookup of the Windows directory, which here is the quirlo folder below
// XDG_CONFIG_HOME.
class Profile : public ::testing::Test {
protected:
    std::string IniPath() const { return m_config / "quirlo/test.INI"; }
    void WriteIni(const std::string& text)
    {
        // Does nothing if the folder is already there, so a test may call WriteIni repeatedly to
        // replace the text.
        std::filesystem::create_directories(m_config / "quirlo");
        WriteFile(IniPath(), text);
    }
    std::string String(const char* section, const char* key, const char* fallback = "default", int size = 260)
    {
        // The buffer is 8 bytes longer than the size passed on, which leaves room for a small
        // overrun. It is filled with '#' rather than zeros, so the terminator has to come from the
        // call itself.
        std::vector<char> buffer(static_cast<std::size_t>(size) + 8, '#');
        GetPrivateProfileString(section, key, fallback, buffer.data(), size, "test.INI");
        return buffer.data();
    }
    TempDir m_config;
    // Must be declared after m_config: members are built in order, and this one needs the folder's
    // path. It is also destroyed first, while the folder still exists.
    ScopedEnv m_xdg{"XDG_CONFIG_HOME", m_config.path()};
};

}  // namespace

// Walks through the three ways to miss a value, from the outside in: no file at all, a file
// without the section, then the section without the key.
TEST_F(Profile, MissingFileSectionOrKeyGivesTheDefault)
{
    EXPECT_EQ(GetPrivateProfileInt("Quirlo2", "x Speed", 20, "test.INI"), 20);
    EXPECT_EQ(String("Quirlo2", "PixSE"), "default");
    WriteIni("[Other]\nx Speed=5\n");
    EXPECT_EQ(GetPrivateProfileInt("Quirlo2", "x Speed", 20, "test.INI"), 20);
    WriteIni("[Quirlo2]\ny Speed=5\n");
    EXPECT_EQ(GetPrivateProfileInt("Quirlo2", "x Speed", 20, "test.INI"), 20);
}

TEST_F(Profile, SectionsAndKeysMatchIgnoringCaseAndBlanks)
{
    // Blanks are dropped inside the brackets, around the key and around the value, but not within
    // it: "= a b.bmp " reads as "a b.bmp".
    WriteIni("; comment\r\n[  quirlo2 ]\r\n  X SPEED   =   42  \r\nPixSE= a b.bmp \r\n");
    EXPECT_EQ(GetPrivateProfileInt("Quirlo2", "x Speed", 20, "test.INI"), 42);
    EXPECT_EQ(String("QUIRLO2", "pixse"), "a b.bmp");
}

// The default of 99 is for a missing key. A key whose value is no number gives 0, as "abc", "+5"
// and the empty value show. 65537 is 65536 + 1 and wraps to 1, while -5 comes back as a full-width
// negative number.
TEST_F(Profile, IntegersAreReadUpToTheFirstNonDigitAndWrapAt16Bits)
{
    struct Case {
        const char* text;
        UINT expected;
    } cases[] = {
        {.text = "17", .expected = 17},
        {.text = "  17", .expected = 17},
        {.text = "17abc", .expected = 17},
        {.text = "-5", .expected = static_cast<UINT>(-5)},
        {.text = "abc", .expected = 0},
        {.text = "", .expected = 0},
        {.text = "+5", .expected = 0},
        {.text = "65537", .expected = 1},
        {.text = "3600", .expected = 3600},
    };
    for (const Case& c : cases) {
        // The file is rewritten in every round, so a reader that kept the first text would fail
        // from the second differing value on.
        WriteIni(std::string("[S]\nk=") + c.text + "\n");
        EXPECT_EQ(GetPrivateProfileInt("S", "k", 99, "test.INI"), c.expected) << "value '" << c.text << "'";
    }
}

TEST_F(Profile, StringsHonourTheBufferSize)
{
    WriteIni("[S]\nempty=\nlong=" + std::string(300, 'p') + "\n");
    EXPECT_EQ(String("S", "empty"), "");
    // Of 260 bytes one goes to the terminator, which leaves 259 of the 300 characters; a size of 4
    // leaves "ppp".
    EXPECT_EQ(String("S", "long").size(), 259u);
    EXPECT_EQ(String("S", "long", "", 4), "ppp");
}

namespace {

// `times` copies of the text behind the start.
std::string Repeated(const std::string& text, int times, const std::string& start = "")
{
    std::string result = start;
    for (int i = 0; i < times; ++i)
        result += text;
    return result;
}

}  // namespace

TEST_F(Profile, ALongValueIsCutAfterItsLastWholeCharacter)
{
    const std::string ae = "\xC3\xA4";         // ä, two bytes
    const std::string euro = "\xE2\x82\xAC";  // €, three bytes
    const struct {
        std::string value;
        std::size_t bytes;  // what the 260-byte buffer takes of it
    } cases[] = {
        {.value = Repeated(ae, 300), .bytes = 258},
        {.value = Repeated(ae, 300, "a"), .bytes = 259},
        {.value = Repeated(euro, 100), .bytes = 258},
        {.value = Repeated(euro, 100, "pp"), .bytes = 257},
        {.value = Repeated(ae, 1, std::string(258, 'p')), .bytes = 258},
        {.value = Repeated(ae, 1, std::string(257, 'p')) + 'q', .bytes = 259},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        WriteIni("[S]\nlong=" + cases[i].value + "\n");
        const std::string read = String("S", "long");
        EXPECT_EQ(read.size(), cases[i].bytes) << "case " << i;
        EXPECT_TRUE(read == cases[i].value.substr(0, cases[i].bytes)) << "case " << i << " is a prefix of the value";
    }
}

// Starts without even the quirlo folder. The second write must find the section made by the first
// instead of adding another.
TEST_F(Profile, WritingCreatesFolderFileSectionAndKeys)
{
    EXPECT_TRUE(WritePrivateProfileString("Quirlo2", "x Speed", "20", "test.INI"));
    EXPECT_TRUE(WritePrivateProfileString("Quirlo2", "y Speed", "10", "test.INI"));
    EXPECT_EQ(ReadFile(IniPath()), "[Quirlo2]\nx Speed=20\ny Speed=10\n");
}

TEST_F(Profile, RewritingKeepsEverythingElseInPlace)
{
    // Three writes, three places: RUBBER replaces Rubber where it stands, x Speed goes after
    // keep=yes and before the blank line, and [New] is added at the end of the file.
    WriteIni("; my settings\n[Other]\na=1\n\n[Quirlo2]\nunknown line\nRubber=1\n; note\nkeep=yes\n\n[Last]\nz=9\n");
    EXPECT_TRUE(WritePrivateProfileString("quirlo2", "RUBBER", "0", "test.INI"));
    EXPECT_TRUE(WritePrivateProfileString("Quirlo2", "x Speed", "30", "test.INI"));
    EXPECT_TRUE(WritePrivateProfileString("New", "k", "v", "test.INI"));
    EXPECT_EQ(ReadFile(IniPath()),
              "; my settings\n[Other]\na=1\n\n[Quirlo2]\nunknown line\nRUBBER=0\n; note\nkeep=yes\nx Speed=30\n\n"
              "[Last]\nz=9\n[New]\nk=v\n");
}

TEST_F(Profile, CrLfFilesStayCrLf)
{
    WriteIni("[S]\r\na=1\r\n");
    EXPECT_TRUE(WritePrivateProfileString("S", "b", "2", "test.INI"));
    EXPECT_EQ(ReadFile(IniPath()), "[S]\r\na=1\r\nb=2\r\n");
}

TEST_F(Profile, AFailedWriteLeavesNothingBehind)
{
    // As root permission bits stop nothing, so the folder is made impossible:
    // a regular file stands where the Windows directory should be.
    TempDir other;
    WriteFile(other / "quirlo", "not a folder");
    // Takes the place of the fixture's setting until the end of this test, so both the write and
    // the read below meet the file named quirlo.
    ScopedEnv xdg("XDG_CONFIG_HOME", other.path());
    EXPECT_FALSE(WritePrivateProfileString("Quirlo2", "x Speed", "1", "test.INI"));
    EXPECT_EQ(ReadFile(other / "quirlo"), "not a folder");
    EXPECT_EQ(GetPrivateProfileInt("Quirlo2", "x Speed", 20, "test.INI"), 20);
}

TEST_F(Profile, AFailedReplaceKeepsTheOldFile)
{
    // The profile is a folder: it can be neither read nor replaced.
    std::filesystem::create_directories(IniPath());
    EXPECT_FALSE(WritePrivateProfileString("Quirlo2", "x Speed", "1", "test.INI"));
    EXPECT_TRUE(std::filesystem::is_directory(IniPath()));
    // Looks for anything besides the folder itself, such as a temporary file written before the
    // replacement failed.
    for (const auto& entry : std::filesystem::directory_iterator(m_config / "quirlo"))
        EXPECT_EQ(entry.path().filename(), "test.INI") << "stray temporary file";
}
