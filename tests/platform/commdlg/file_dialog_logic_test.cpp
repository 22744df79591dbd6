// The file-open dialog's decisions apart from its window: where it starts,
// what a typed text asks for, and how a choice is written back.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/commdlg/file_dialog.h"
#include "tests/platform/commdlg/commdlg_print.h"
#include "tests/support/temp_dir.h"

using commdlg::StartingPoint;
using commdlg::TypedRequest;
using testing_support::ScopedCurrentDir;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

// /pics with a.bmp and the folder Logos (holding b.dib); the current folder is /pics.
class InFolder : public ::testing::Test {
protected:
    // The members are built before SetUp runs, so the temporary folder exists and is already the
    // current folder. Parents are made before what they hold, because mkdir makes one level at a
    // time.
    void SetUp() override
    {
        ::mkdir(m_pics.c_str(), 0755);
        ::mkdir((m_pics + "/Logos").c_str(), 0755);
        WriteFile(m_pics + "/a.bmp", "x");
        WriteFile(m_pics + "/Logos/b.dib", "x");
    }

    // "@" in a text stands for the pictures folder, a text "." for the current folder.
    std::string Expand(std::string text) const
    {
        // Stands for the current folder when it is the whole text; dots inside a longer text such
        // as "../pics/./Logos" pass through. The path is made canonical because the current folder
        // is reported with its links resolved.
        if (text == ".") return std::filesystem::canonical(m_dir.path()).string();
        // The first '@' is replaced and no other, which is enough for the tables here. An empty
        // text comes back empty, so fields a case leaves unset still compare as empty.
        if (const std::size_t at = text.find('@'); at != std::string::npos) text.replace(at, 1, m_pics);
        return text;
    }

    TempDir m_dir;
    // Built from m_dir, so it has to be declared after it. Only the temporary folder goes through
    // canonical(), which fails on a path that does not exist, and pics is not made until SetUp.
    std::string m_pics = std::filesystem::canonical(m_dir.path()).string() + "/pics";
    // The current folder is the one above pics, which is why "pics/a.bmp" works as a relative
    // path. Declared after m_dir, so it is destroyed before the folder itself goes.
    ScopedCurrentDir m_cwd{m_dir.path()};
};

// The blanks around descriptions and patterns are deliberate: the starting point has to come out
// with trimmed patterns.
const std::vector<commdlg::FileFilter> kFilters = {{"Bilder ", " *.bmp;*.dib "}, {"Alle ", " *.* "}};

// A request with everything else zero: no owner, no initial folder, no default extension. It keeps
// the caller's pointer, so the buffer has to outlive it. The filter index counts from 1, as in the
// Windows structure.
OPENFILENAME RequestFor(char* file, DWORD size, DWORD filterIndex = 1)
{
    OPENFILENAME ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.lpstrFile = file;
    ofn.nMaxFile = size;
    ofn.nFilterIndex = filterIndex;
    return ofn;
}

// The two filter indexes count differently: filterIndex is the request's, from 1, and
// expected.filterIndex is the position in kFilters, from 0. A request for 2 therefore expects 1.
struct StartCase {
    std::string name;
    std::string initial;  // "@" stands for the pictures folder
    DWORD filterIndex;
    StartingPoint expected;  // "@" likewise; a folder "." is the current folder
};

void PrintTo(const StartCase& c, std::ostream* out)
{
    *out << c.name;
}

class Starting : public InFolder, public ::testing::WithParamInterface<StartCase> {};

TEST_P(Starting, TakesFolderNameAndPatterns)
{
    const StartCase& c = GetParam();
    std::string initial = Expand(c.initial);
    char file[260] = {};
    // The buffer starts zeroed and its last byte is not copied to, so the name is terminated
    // whatever its length.
    std::strncpy(file, initial.c_str(), sizeof file - 1);
    StartingPoint expected = c.expected;
    // Folder and field text are the members that may hold "@" or "."; patterns are compared as
    // written in the table.
    expected.folder = Expand(expected.folder);
    expected.fieldText = Expand(expected.fieldText);
    EXPECT_EQ(commdlg::StartFrom(RequestFor(file, sizeof file, c.filterIndex), kFilters), expected);
}

const std::vector<std::string> kPictures = {"*.bmp", "*.dib"};
const std::vector<std::string> kEverything = {"*.*"};

// The first filter, and the starting point that shows it.
StartingPoint WithPictures(std::string folder, std::string fieldText)
{
    // " *.bmp;*.dib " from kFilters shows up twice: split into trimmed patterns for matching, and
    // joined again with ';' and no blanks for display.
    return {.folder = std::move(folder),
            .fieldText = std::move(fieldText),
            .filterIndex = 0,
            .patterns = kPictures,
            .patternText = "*.bmp;*.dib"};
}

const StartCase kStartingCases[] = {
    {.name = "a bare name starts in the current folder",
     .initial = "QRLO2_SE.BMP",
     .filterIndex = 1,
     .expected = WithPictures(".", "QRLO2_SE.BMP")},
    {.name = "a full path starts in its folder",
     .initial = "@/Logos/b.dib",
     .filterIndex = 1,
     .expected = WithPictures("@/Logos", "b.dib")},
    {.name = "a relative path", .initial = "pics/a.bmp", .filterIndex = 1, .expected = WithPictures("@", "a.bmp")},
    {.name = "a missing folder keeps the whole text",
     .initial = "/nowhere/x.bmp",
     .filterIndex = 1,
     .expected = WithPictures(".", "/nowhere/x.bmp")},
    {.name = "no name shows the patterns",
     .initial = "",
     .filterIndex = 1,
     .expected = WithPictures(".", "*.bmp;*.dib")},
    {.name = "a folder alone",
     .initial = "@/",
     .filterIndex = 2,
     .expected = {.folder = "@", .fieldText = "*.*", .filterIndex = 1, .patterns = kEverything, .patternText = "*.*"}},
    {.name = "a pattern filters",
     .initial = "@/*.gif",
     .filterIndex = 1,
     .expected =
         {.folder = "@", .fieldText = "*.gif", .filterIndex = 0, .patterns = {"*.gif"}, .patternText = "*.gif"}},
    {.name = "the second filter",
     .initial = "",
     .filterIndex = 2,
     .expected = {.folder = ".", .fieldText = "*.*", .filterIndex = 1, .patterns = kEverything, .patternText = "*.*"}},
    {.name = "index 0 means the first", .initial = "", .filterIndex = 0, .expected = WithPictures(".", "*.bmp;*.dib")},
    {.name = "an index past the end means the first",
     .initial = "",
     .filterIndex = 7,
     .expected = WithPictures(".", "*.bmp;*.dib")},
};

INSTANTIATE_TEST_SUITE_P(Table, Starting, ::testing::ValuesIn(kStartingCases));

// All 8 bytes are name and none is a terminator, so the length has to come from nMaxFile. Looking
// for a terminator alone would run past the array.
TEST_F(InFolder, StartReadsNoFurtherThanTheBuffer)
{
    char file[8];
    std::memcpy(file, "abcdefgh", sizeof file);  // no terminator inside the buffer
    const StartingPoint start = commdlg::StartFrom(RequestFor(file, sizeof file), kFilters);
    EXPECT_EQ(start.fieldText, "abcdefgh");
}

// The same bare name is tried with two initial folders. An existing one wins over the current
// folder; a missing one is passed over and the current folder is used, not reported as an error.
TEST_F(InFolder, StartInTheGivenInitialFolder)
{
    char file[260] = "x.bmp";
    OPENFILENAME ofn = RequestFor(file, sizeof file);
    const std::string logos = m_pics + "/Logos";
    ofn.lpstrInitialDir = logos.c_str();
    EXPECT_EQ(commdlg::StartFrom(ofn, kFilters).folder, logos);
    ofn.lpstrInitialDir = "/nowhere at all";
    EXPECT_EQ(commdlg::StartFrom(ofn, kFilters).folder, std::filesystem::canonical(m_dir.path()).string());
}

struct TypedCase {
    std::string typed;
    TypedRequest expected;  // "@" in a path or folder for the pictures folder
};

void PrintTo(const TypedCase& c, std::ostream* out)
{
    *out << '"' << c.typed << '"';
}

class Typing : public InFolder, public ::testing::WithParamInterface<TypedCase> {};

// Typed text is resolved against the folder passed in, m_pics, and not against the current folder,
// which is its parent. "Logos" gives "@/Logos" for that reason.
TEST_P(Typing, AsksForWhatItNames)
{
    const TypedCase& c = GetParam();
    TypedRequest expected = c.expected;
    expected.path = Expand(expected.path);
    expected.folder = Expand(expected.folder);
    EXPECT_EQ(commdlg::InterpretTyped(m_pics, Expand(c.typed)), expected);
}

using Kind = TypedRequest::Kind;

const TypedCase kTypingCases[] = {
    {.typed = "", .expected = {}},
    {.typed = "   ", .expected = {}},
    {.typed = "*.dib", .expected = {.kind = Kind::Filter, .folder = "@", .patternText = "*.dib"}},
    {.typed = "Logos/*.dib;*.bmp",
     .expected = {.kind = Kind::Filter, .folder = "@/Logos", .patternText = "*.dib;*.bmp"}},
    {.typed = "nowhere/*.dib", .expected = {.kind = Kind::MissingFolder, .path = "@/nowhere", .folder = "@/nowhere"}},
    {.typed = "Logos", .expected = {.kind = Kind::Folder, .path = "@/Logos"}},
    {.typed = "../pics/./Logos", .expected = {.kind = Kind::Folder, .path = "@/Logos"}},
    {.typed = "@/Logos/", .expected = {.kind = Kind::Folder, .path = "@/Logos"}},
    {.typed = "a.bmp", .expected = {.kind = Kind::File, .path = "@/a.bmp"}},
    {.typed = "Logos/b.dib", .expected = {.kind = Kind::File, .path = "@/Logos/b.dib"}},
    {.typed = "not there.bmp", .expected = {.kind = Kind::File, .path = "@/not there.bmp"}},
    {.typed = "/srv/x/y.bmp", .expected = {.kind = Kind::File, .path = "/srv/x/y.bmp"}},
    {.typed = "missing/", .expected = {.kind = Kind::MissingFolder, .path = "@/missing"}},
};

INSTANTIATE_TEST_SUITE_P(Table, Typing, ::testing::ValuesIn(kTypingCases));

// The sizes count the terminator. Both offsets are byte positions in the path: in "/pics/a.bmp"
// the name starts at 6 and the extension, after its dot, at 8.
struct StoreCase {
    std::string path;
    DWORD maxFile;
    DWORD maxTitle;
    bool stored;
    WORD nameAt;
    WORD extensionAt;
};

void PrintTo(const StoreCase& c, std::ostream* out)
{
    *out << c.path << " in " << c.maxFile << "/" << c.maxTitle;
}

class Storing : public ::testing::TestWithParam<StoreCase> {};

TEST_P(Storing, WritesPathTitleAndOffsetsOrNothing)
{
    const StoreCase& c = GetParam();
    // Both strings are larger than any size given to the request, so a write past the terminator
    // or past the stated size lands on a '#' and can be seen.
    std::string file(300, '#'), title(300, '#');
    file[0] = title[0] = '\0';
    OPENFILENAME ofn = RequestFor(file.data(), c.maxFile);
    ofn.lpstrFileTitle = title.data();
    ofn.nMaxFileTitle = c.maxTitle;
    // No case expects this value, so a stored choice that leaves an offset unset fails.
    ofn.nFileOffset = ofn.nFileExtension = 0xBEEF;
    EXPECT_EQ(commdlg::StoreChosenFile(ofn, c.path), c.stored);
    // A refusal has to leave both buffers alone, even when one of them would have been large
    // enough.
    if (!c.stored) {
        EXPECT_EQ(file[0], '\0');
        EXPECT_EQ(title[0], '\0');
        EXPECT_EQ(file[1], '#') << "nothing is written";
        return;
    }
    EXPECT_STREQ(file.c_str(), c.path.c_str());
    // The title is the tail of the path from the name on, so the expectation needs no text of its
    // own.
    EXPECT_STREQ(title.c_str(), c.path.c_str() + c.nameAt);
    EXPECT_EQ(ofn.nFileOffset, c.nameAt);
    EXPECT_EQ(ofn.nFileExtension, c.extensionAt);
    EXPECT_EQ(file[c.path.size() + 1], '#') << "not a byte past the terminator";
}

// A name without a dot puts the extension at the terminator: 12 for "/pics/README", 12 bytes long.
// A final dot gives 0, and the dot in the folder of "/pi.cs/x" does not count. "/pics/a.bmp" needs
// 11 + 1 = 12 bytes and its title 5 + 1 = 6; one byte less in either place refuses the whole
// store.
const StoreCase kStoringCases[] = {
    {.path = "/pics/a.bmp", .maxFile = 260, .maxTitle = 260, .stored = true, .nameAt = 6, .extensionAt = 8},
    {.path = "/pics/README", .maxFile = 260, .maxTitle = 260, .stored = true, .nameAt = 6, .extensionAt = 12},
    {.path = "/pics/dot.", .maxFile = 260, .maxTitle = 260, .stored = true, .nameAt = 6, .extensionAt = 0},
    {.path = "/pi.cs/x", .maxFile = 260, .maxTitle = 260, .stored = true, .nameAt = 7, .extensionAt = 8},
    // Exactly fits.
    {.path = "/pics/a.bmp", .maxFile = 12, .maxTitle = 6, .stored = true, .nameAt = 6, .extensionAt = 8},
    {.path = "/pics/a.bmp", .maxFile = 11, .maxTitle = 260, .stored = false, .nameAt = 0, .extensionAt = 0},
    {.path = "/pics/a.bmp", .maxFile = 260, .maxTitle = 5, .stored = false, .nameAt = 0, .extensionAt = 0},
};

INSTANTIATE_TEST_SUITE_P(Table, Storing, ::testing::ValuesIn(kStoringCases));

// A null and an empty extension both leave the name as it is. The dot is looked for in the name
// alone, so "/p.d/a" still gets ".bmp", while "a.dib" keeps the extension it has.
TEST(DefaultExtension, OnlyANonEmptyOneOnANameWithoutADot)
{
    OPENFILENAME ofn{};
    EXPECT_EQ(commdlg::WithDefaultExtension(ofn, "/p/a"), "/p/a");
    ofn.lpstrDefExt = "";
    EXPECT_EQ(commdlg::WithDefaultExtension(ofn, "/p/a"), "/p/a");
    ofn.lpstrDefExt = "bmp";
    EXPECT_EQ(commdlg::WithDefaultExtension(ofn, "/p/a"), "/p/a.bmp");
    EXPECT_EQ(commdlg::WithDefaultExtension(ofn, "/p.d/a"), "/p.d/a.bmp");
    EXPECT_EQ(commdlg::WithDefaultExtension(ofn, "/p/a.dib"), "/p/a.dib");
}

}  // namespace
