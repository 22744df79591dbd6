// Names in the file-open dialog: the filter list, patterns and matching, and
// the order names are listed in.
#include "platform/commdlg/file_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using commdlg::FileFilter;

namespace {

// The picture filter of the configuration dialog, as the file dialog object
// hands it on: every '|' has become a terminator.
std::string PictureFilter()
{
    // The blanks around each '|' belong to the text and stay in it, so every pattern list reaches
    // the parser with a blank at both ends.
    std::string filter =
        "Rasterbilder (*.bmp;*.dib;*.pcx;*.gif) | *.bmp;*.dib;*.pcx;*.gif |Photo CD (*.pcd) | *.pcd |Alle Dateien "
        "(*.*) "
        "| *.* ||";
    // A std::string can hold terminators in its middle, so it must be passed on whole; a copy made
    // from its char pointer would end after the first description.
    for (char& c : filter)
        if (c == '|') c = '\0';
    // The closing "||" has already become two terminators, the end of the last pattern list and
    // the empty string that ends the filter; this adds one more.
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

// A '*' may stand for nothing, so ".bmp" matches "*.bmp". Case is folded one character for one:
// 'ß' is not widened to "SS", so "Straße.gif" and "STRASSE.GIF" differ. The whole name must be
// used up, which is why "logo.bmp.txt" fails "*.bmp".
const MatchCase kMatchCases[] = {
    {"logo.bmp", "*.bmp", true},
    {"LOGO.BMP", "*.bmp", true},
    {"logo.BmP", "*.BMP", true},
    {"logo.bmp.txt", "*.bmp", false},
    {"logobmp", "*.bmp", false},
    {".bmp", "*.bmp", true},
    {"Läufer NW.bmp", "*.bmp", true},
    {"ÄRGER.DIB", "ärger.dib", true},  // the umlaut's capital folds too
    {"Straße.gif", "STRASSE.GIF", false},
    {"a.bmp", "?.bmp", true},
    {"ab.bmp", "?.bmp", false},
    {"ä.bmp", "?.bmp", true},     // '?' is one character, not one byte
    {"\xFF.bmp", "?.bmp", true},  // a stray byte is a character of its own
    {"README", "*.*", true},      // "*.*" takes names without a dot
    {"a.b.c", "*.*", true},
    {"photo", "photo.*", true},
    {"photo.pcd", "photo.*", true},
    {"photos", "photo.*", false},
    {"x.pcd", "*", true},
    {"", "*", true},
    {"abc", "a*b*c", true},
    {"abbbc", "a*b*c", true},
    {"acb", "a*b*c", false},
    {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab", "*a*a*a*a*a*a*a*a*c", false},  // no blow-up on backtracking
    {"logo.bmp", "logo.bmp", true},
    {"logo.bmp", "logo.bm", false},
    {"logo.bmp", "", false},
};

TEST_P(Matching, FollowsThePattern)
{
    const MatchCase& c = GetParam();
    EXPECT_EQ(commdlg::MatchesPattern(c.name, c.pattern), c.matches);
}

INSTANTIATE_TEST_SUITE_P(Table, Matching, ::testing::ValuesIn(kMatchCases));

TEST(Patterns, SplitTrimsBlanksAroundEachPattern)
{
    EXPECT_EQ(commdlg::SplitPatterns(" *.bmp;*.dib;*.pcx;*.gif "),
              (std::vector<std::string>{"*.bmp", "*.dib", "*.pcx", "*.gif"}));
    // Pieces that are empty or only blanks are dropped: of the five between the semicolons, two
    // remain. The next check shows that a blank inside a pattern stays.
    EXPECT_EQ(commdlg::SplitPatterns("\t*.a ; ;;  *.b\t"), (std::vector<std::string>{"*.a", "*.b"}));
    EXPECT_EQ(commdlg::SplitPatterns("my file?.bmp"), (std::vector<std::string>{"my file?.bmp"}));
    EXPECT_TRUE(commdlg::SplitPatterns("  ").empty());
}

TEST(Patterns, NoPatternsMatchEveryName)
{
    // An empty list means no restriction, not that nothing fits.
    EXPECT_TRUE(commdlg::MatchesAny("anything", {}));
    EXPECT_TRUE(commdlg::MatchesAny("x.PCD", {"*.bmp", "*.pcd"}));
    EXPECT_FALSE(commdlg::MatchesAny("x.png", {"*.bmp", "*.pcd"}));
}

TEST(Filter, PictureFilterGivesThreePairsWithTheirBlanks)
{
    const std::string filter = PictureFilter();
    const std::vector<FileFilter> pairs = commdlg::ParseFilter(filter.c_str());
    // An ASSERT, because the lines below index the pairs and would read past the end of a shorter
    // list.
    ASSERT_EQ(pairs.size(), 3u);
    EXPECT_EQ(pairs[0].description, "Rasterbilder (*.bmp;*.dib;*.pcx;*.gif) ");
    EXPECT_EQ(pairs[0].patterns, " *.bmp;*.dib;*.pcx;*.gif ");
    EXPECT_EQ(pairs[1].description, "Photo CD (*.pcd) ");
    EXPECT_EQ(pairs[1].patterns, " *.pcd ");
    EXPECT_EQ(pairs[2].description, "Alle Dateien (*.*) ");
    EXPECT_EQ(pairs[2].patterns, " *.* ");
    // The parser leaves the blanks in place; they go only when the list is split.
    EXPECT_EQ(commdlg::SplitPatterns(pairs[1].patterns), (std::vector<std::string>{"*.pcd"}));
}

// "Ohne" is followed by an empty pattern string, which ends the list there. "Ohne" itself is
// dropped, and the complete pair "Nie" after it is never reached.
TEST(Filter, DescriptionWithoutPatternsEndsTheList)
{
    const char filter[] = "Bilder\0*.bmp\0Ohne\0\0Nie\0*.x\0";
    const std::vector<FileFilter> pairs = commdlg::ParseFilter(filter);
    ASSERT_EQ(pairs.size(), 1u);
    EXPECT_EQ(pairs[0].description, "Bilder");
    // A null filter is valid input and gives an empty list, as an empty string does.
    EXPECT_TRUE(commdlg::ParseFilter(nullptr).empty());
    EXPECT_TRUE(commdlg::ParseFilter("").empty());
}

// Umlauts sort as their base letters: "ähnlich" stands before "Apfel" because h comes before p,
// and "Ärger" after it because r comes later. Names that differ only in case put the capital
// first. Digits are compared as characters, not as numbers, so "10.bmp" precedes "2.bmp".
TEST(Sorting, IgnoresCaseAndKeepsUmlautsBesideTheirLetters)
{
    std::vector<std::string> names = {"zebra.bmp", "Apfel.bmp", "Ärger.bmp", "apfel.bmp",  "Baum.bmp",   "ähnlich.bmp",
                                      "_x.bmp",    "10.bmp",    "2.bmp",     "Straße.bmp", "Strasse.bmp"};
    commdlg::SortNames(names);
    EXPECT_EQ(names, (std::vector<std::string>{"10.bmp", "2.bmp", "_x.bmp", "ähnlich.bmp", "Apfel.bmp", "apfel.bmp",
                                               "Ärger.bmp", "Baum.bmp", "Strasse.bmp", "Straße.bmp", "zebra.bmp"}));
}

TEST(Sorting, StrayBytesSortLastAndTheOrderIsTotal)
{
    // The literal is split because a hex escape takes every hex digit that follows: written in one
    // piece, the 'a' would become part of the number.
    std::vector<std::string> names = {
        "\xFF"
        "a",
        "b", "\xFE", "A", "a"};
    // "A" and "a" are equal without case, so the fixed order expected for them needs a second
    // comparison to break the tie.
    commdlg::SortNames(names);
    EXPECT_EQ(names, (std::vector<std::string>{"A", "a", "b", "\xFE",
                                               "\xFF"
                                               "a"}));
}

}  // namespace
