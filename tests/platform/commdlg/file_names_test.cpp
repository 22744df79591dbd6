// Names in the file-open dialog: the filter list, patterns and matching, and
// the order names are listed in; and the file title of a path.
#include "platform/commdlg/file_names.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "platform/commdlg/commdlg.h"
#include "tests/platform/commdlg/commdlg_print.h"

using commdlg::FileFilter;

namespace {

// The picture filter of the configuration dialog, as the file dialog object
// hands it on: every '|' has become a terminator.
std::string PictureFilter()
{
    // The text ends in two bars, which become the pair of terminators that closes a filter list.
    std::string filter =
        "Rasterbilder (*.bmp;*.dib;*.pcx;*.gif) | *.bmp;*.dib;*.pcx;*.gif |Photo CD (*.pcd) | *.pcd |Alle Dateien "
        "(*.*) "
        "| *.* ||";
    for (char& c : filter)
        if (c == '|') c = '\0';
    // One terminator more than the bars give. The result holds terminators inside, so its length
    // has to come from the string object and not from strlen.
    filter.push_back('\0');
    return filter;
}

struct MatchCase {
    const char* name;
    const char* pattern;
    bool matches;
};

void PrintTo(const MatchCase& c, std::ostream* out)
{
    *out << '"' << c.name << "\" ~ \"" << c.pattern << "\" -> " << (c.matches ? "match" : "no match");
}

class Matching : public ::testing::TestWithParam<MatchCase> {};

// Case is folded one character at a time, so "ß" does not match "SS". "photo.*" takes "photo"
// without a dot, but not "photos", where the name goes on with something other than a dot. "acb"
// fails "a*b*c" because nothing follows the b. An empty pattern does not match a name, unlike an
// empty list of patterns in MatchesAny.
const MatchCase kMatchCases[] = {
    {.name = "logo.bmp", .pattern = "*.bmp", .matches = true},
    {.name = "LOGO.BMP", .pattern = "*.bmp", .matches = true},
    {.name = "logo.BmP", .pattern = "*.BMP", .matches = true},
    {.name = "logo.bmp.txt", .pattern = "*.bmp", .matches = false},
    {.name = "logobmp", .pattern = "*.bmp", .matches = false},
    {.name = ".bmp", .pattern = "*.bmp", .matches = true},
    {.name = "Läufer NW.bmp", .pattern = "*.bmp", .matches = true},
    {.name = "ÄRGER.DIB", .pattern = "ärger.dib", .matches = true},  // the umlaut's capital folds too
    {.name = "Straße.gif", .pattern = "STRASSE.GIF", .matches = false},
    {.name = "a.bmp", .pattern = "?.bmp", .matches = true},
    {.name = "ab.bmp", .pattern = "?.bmp", .matches = false},
    {.name = "ä.bmp", .pattern = "?.bmp", .matches = true},          // '?' is one character, not one byte
    {.name = "\xFF.bmp", .pattern = "?.bmp", .matches = true},       // a stray byte is a character of its own
    {.name = "\xE2\x82.bmp", .pattern = "?.bmp", .matches = true},   // so is a sequence cut short
    {.name = "\xC0\xAF.bmp", .pattern = "??.bmp", .matches = true},  // an overlong form is two such pieces
    {.name = "README", .pattern = "*.*", .matches = true},           // "*.*" takes names without a dot
    {.name = "a.b.c", .pattern = "*.*", .matches = true},
    {.name = "photo", .pattern = "photo.*", .matches = true},
    {.name = "photo.pcd", .pattern = "photo.*", .matches = true},
    {.name = "photos", .pattern = "photo.*", .matches = false},
    {.name = "x.pcd", .pattern = "*", .matches = true},
    {.name = "", .pattern = "*", .matches = true},
    {.name = "abc", .pattern = "a*b*c", .matches = true},
    {.name = "abbbc", .pattern = "a*b*c", .matches = true},
    {.name = "acb", .pattern = "a*b*c", .matches = false},
    {.name = "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab",
     .pattern = "*a*a*a*a*a*a*a*a*c",
     .matches = false},  // no blow-up on backtracking
    {.name = "logo.bmp", .pattern = "logo.bmp", .matches = true},
    {.name = "logo.bmp", .pattern = "logo.bm", .matches = false},
    {.name = "logo.bmp", .pattern = "", .matches = false},
};

TEST_P(Matching, FollowsThePattern)
{
    const MatchCase& c = GetParam();
    EXPECT_EQ(commdlg::MatchesPattern(c.name, c.pattern), c.matches);
}

INSTANTIATE_TEST_SUITE_P(Table, Matching, ::testing::ValuesIn(kMatchCases));

// Blanks and tabs go at the ends of a pattern and stay inside it, as in "my file?.bmp". Pieces
// that are empty after trimming are dropped, so "; ;;" adds nothing and a blank text gives an
// empty list.
TEST(Patterns, SplitTrimsBlanksAroundEachPattern)
{
    EXPECT_EQ(commdlg::SplitPatterns(" *.bmp;*.dib;*.pcx;*.gif "),
              (std::vector<std::string>{"*.bmp", "*.dib", "*.pcx", "*.gif"}));
    EXPECT_EQ(commdlg::SplitPatterns("\t*.a ; ;;  *.b\t"), (std::vector<std::string>{"*.a", "*.b"}));
    EXPECT_EQ(commdlg::SplitPatterns("my file?.bmp"), (std::vector<std::string>{"my file?.bmp"}));
    EXPECT_TRUE(commdlg::SplitPatterns("  ").empty());
}

// An empty list means no filtering. With patterns one match is enough: "x.PCD" fails the first and
// passes the second.
TEST(Patterns, NoPatternsMatchEveryName)
{
    EXPECT_TRUE(commdlg::MatchesAny("anything", {}));
    EXPECT_TRUE(commdlg::MatchesAny("x.PCD", {"*.bmp", "*.pcd"}));
    EXPECT_FALSE(commdlg::MatchesAny("x.png", {"*.bmp", "*.pcd"}));
}

// ParseFilter keeps the blanks around both texts, and SplitPatterns is what removes them, so the
// patterns of a pair have to go through it before they are matched.
TEST(Filter, PictureFilterGivesThreePairsWithTheirBlanks)
{
    const std::string filter = PictureFilter();
    const std::vector<FileFilter> pairs = commdlg::ParseFilter(filter.c_str());
    EXPECT_EQ(pairs,
              (std::vector<FileFilter>{
                  {.description = "Rasterbilder (*.bmp;*.dib;*.pcx;*.gif) ", .patterns = " *.bmp;*.dib;*.pcx;*.gif "},
                  {.description = "Photo CD (*.pcd) ", .patterns = " *.pcd "},
                  {.description = "Alle Dateien (*.*) ", .patterns = " *.* "},
              }));
    // Stops the test here if a pair is missing, because the next line reads pairs[1].
    ASSERT_EQ(pairs.size(), 3u);
    EXPECT_EQ(commdlg::SplitPatterns(pairs[1].patterns), (std::vector<std::string>{"*.pcd"}));
}

TEST(Filter, DescriptionWithoutPatternsEndsTheList)
{
    // "Ohne" is followed by an empty text where its patterns should be. That ends the list, so
    // "Ohne" is dropped and the pair "Nie" after it is not reached.
    const char filter[] = "Bilder\0*.bmp\0Ohne\0\0Nie\0*.x\0";
    EXPECT_EQ(commdlg::ParseFilter(filter), (std::vector<FileFilter>{{.description = "Bilder", .patterns = "*.bmp"}}));
    EXPECT_TRUE(commdlg::ParseFilter(nullptr).empty());
    // An empty text is a single terminator with no second one behind it, so the parser has to stop
    // at the first.
    EXPECT_TRUE(commdlg::ParseFilter("").empty());
}

// Digits are compared as characters, so "10" comes before "2". "ä" counts as "a" at first, which
// leaves the second letter to decide: ähnlich, Apfel, Ärger. Names that differ in case alone still
// have a fixed order, the capital first.
TEST(Sorting, IgnoresCaseAndKeepsUmlautsBesideTheirLetters)
{
    std::vector<std::string> names = {"zebra.bmp", "Apfel.bmp", "Ärger.bmp", "apfel.bmp",  "Baum.bmp",   "ähnlich.bmp",
                                      "_x.bmp",    "10.bmp",    "2.bmp",     "Straße.bmp", "Strasse.bmp"};
    commdlg::SortNames(names);
    EXPECT_EQ(names, (std::vector<std::string>{"10.bmp", "2.bmp", "_x.bmp", "ähnlich.bmp", "Apfel.bmp", "apfel.bmp",
                                               "Ärger.bmp", "Baum.bmp", "Strasse.bmp", "Straße.bmp", "zebra.bmp"}));
}

TEST(Sorting, IllFormedPiecesSortAfterARealReplacementCharacter)
{
    // The second name is U+FFFD written out properly, the first a sequence cut short. Plain byte
    // order would put \xE2 before \xEF, and decoding the broken piece to U+FFFD would make the two
    // hard to tell apart; the expected order rules out both.
    std::vector<std::string> names = {"\xE2\x82", "\xEF\xBF\xBD", "z"};
    commdlg::SortNames(names);
    EXPECT_EQ(names, (std::vector<std::string>{"z", "\xEF\xBF\xBD", "\xE2\x82"}));
}

TEST(Sorting, StrayBytesSortLastAndTheOrderIsTotal)
{
    // The literal is split because a hex escape takes all the hex digits that follow, and "\xFFa"
    // would be read as one oversized character.
    std::vector<std::string> names = {
        "\xFF"
        "a",
        "b", "\xFE", "A", "a"};
    commdlg::SortNames(names);
    EXPECT_EQ(names, (std::vector<std::string>{"A", "a", "b", "\xFE",
                                               "\xFF"
                                               "a"}));
}

// titleSize counts the terminator, and so does a positive result. A case that expects no title can
// leave the last member out.
struct FileTitleCase {
    const char* path;
    WORD titleSize;
    int result;              // 0, the buffer size needed, or -1
    const char* title = "";  // what the buffer holds when the result is 0
};

void PrintTo(const FileTitleCase& c, std::ostream* out)
{
    *out << '"' << c.path << "\" into " << c.titleSize << " bytes";
}

class FileTitle : public ::testing::TestWithParam<FileTitleCase> {};

// Slash, backslash and colon all end the folder part, so "A:LOGO.BMP" gives "LOGO.BMP". A path
// with nothing after the last of them has no title and gives -1. "very-long-program-name" has 22
// bytes, so 23 are asked for.
const FileTitleCase kFileTitleCases[] = {
    {.path = "/usr/bin/quirlo", .titleSize = 16, .result = 0, .title = "quirlo"},
    {.path = "C:\\WINDOWS\\LOGO.SCR", .titleSize = 16, .result = 0, .title = "LOGO.SCR"},
    {.path = "A:LOGO.BMP", .titleSize = 16, .result = 0, .title = "LOGO.BMP"},
    {.path = "bild.bmp", .titleSize = 16, .result = 0, .title = "bild.bmp"},
    {.path = "/pics/exact", .titleSize = 6, .result = 0, .title = "exact"},  // just fits with its terminator
    {.path = "/pics/exact", .titleSize = 5, .result = 6},                    // one byte short: the size needed
    {.path = "/a/very-long-program-name", .titleSize = 16, .result = 23},
    {.path = "/usr/bin/", .titleSize = 16, .result = -1},
    {.path = "C:", .titleSize = 16, .result = -1},
    {.path = "", .titleSize = 16, .result = -1},
};

TEST_P(FileTitle, TakesTheNameAfterTheLastSeparator)
{
    const FileTitleCase& c = GetParam();
    // The buffer is exactly as large as the size passed on and filled with '#', so even a title
    // partly written before the refusal would show.
    std::string buffer(c.titleSize, '#');
    EXPECT_EQ(GetFileTitle(c.path, buffer.data(), c.titleSize), c.result);
    if (c.result == 0)
        EXPECT_STREQ(buffer.c_str(), c.title);
    else
        EXPECT_EQ(buffer, std::string(c.titleSize, '#'));  // a refused title leaves the buffer alone
}

INSTANTIATE_TEST_SUITE_P(Table, FileTitle, ::testing::ValuesIn(kFileTitleCases));

// A missing path is an error, while a missing buffer with size 0 is a question about the size:
// "abc" needs 3 + 1 = 4 bytes.
TEST(FileTitleArguments, NoNameOrNoBufferIsAnswered)
{
    EXPECT_EQ(GetFileTitle(nullptr, nullptr, 0), -1);
    EXPECT_EQ(GetFileTitle("/x/abc", nullptr, 0), 4);  // asks only for the size
}

}  // namespace
