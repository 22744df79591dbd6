// The file-open dialog's decisions apart from its window: where it starts,
// what a typed text asks for, and how a choice is written back.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/commdlg/file_dialog.h"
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
    void SetUp() override
    {
        ::mkdir(m_pics.c_str(), 0755);
        ::mkdir((m_pics + "/Logos").c_str(), 0755);
        WriteFile(m_pics + "/a.bmp", "x");
        WriteFile(m_pics + "/Logos/b.dib", "x");
    }

    TempDir m_dir;
    std::string m_pics = std::filesystem::canonical(m_dir.path()).string() + "/pics";
    ScopedCurrentDir m_cwd{m_dir.path()};
};

const std::vector<commdlg::FileFilter> kFilters = {{"Bilder ", " *.bmp;*.dib "}, {"Alle ", " *.* "}};

OPENFILENAME RequestFor(char* file, DWORD size, DWORD filterIndex = 1)
{
    OPENFILENAME ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.lpstrFile = file;
    ofn.nMaxFile = size;
    ofn.nFilterIndex = filterIndex;
    return ofn;
}

struct StartCase {
    std::string name;
    std::string initial;  // "@" stands for the pictures folder
    DWORD filterIndex;
    std::string folder;  // "@" likewise; "." is the current folder
    std::string fieldText;
    std::vector<std::string> patterns;
};

void PrintTo(const StartCase& c, std::ostream* out)
{
    *out << c.name;
}

class Starting : public InFolder, public ::testing::WithParamInterface<StartCase> {
protected:
    std::string Expand(const std::string& text)
    {
        std::string expanded = text;
        if (const std::size_t at = expanded.find('@'); at != std::string::npos) expanded.replace(at, 1, m_pics);
        return expanded;
    }
};

TEST_P(Starting, TakesFolderNameAndPatterns)
{
    const StartCase& c = GetParam();
    std::string initial = Expand(c.initial);
    char file[260] = {};
    std::strncpy(file, initial.c_str(), sizeof file - 1);
    const StartingPoint start = commdlg::StartFrom(RequestFor(file, sizeof file, c.filterIndex), kFilters);
    const std::string current = std::filesystem::canonical(m_dir.path()).string();
    EXPECT_EQ(start.folder, c.folder == "." ? current : Expand(c.folder));
    EXPECT_EQ(start.fieldText, Expand(c.fieldText));
    EXPECT_EQ(start.patterns, c.patterns);
}

const std::vector<std::string> kPictures = {"*.bmp", "*.dib"};

INSTANTIATE_TEST_SUITE_P(
    Table, Starting,
    ::testing::Values(
        StartCase{"a bare name starts in the current folder", "QRLO2_SE.BMP", 1, ".", "QRLO2_SE.BMP", kPictures},
        StartCase{"a full path starts in its folder", "@/Logos/b.dib", 1, "@/Logos", "b.dib", kPictures},
        StartCase{"a relative path", "pics/a.bmp", 1, "@", "a.bmp", kPictures},
        StartCase{"a missing folder keeps the whole text", "/nowhere/x.bmp", 1, ".", "/nowhere/x.bmp", kPictures},
        StartCase{"no name shows the patterns", "", 1, ".", "*.bmp;*.dib", kPictures},
        StartCase{"a folder alone", "@/", 2, "@", "*.*", {"*.*"}},
        StartCase{"a pattern filters", "@/*.gif", 1, "@", "*.gif", {"*.gif"}},
        StartCase{"the second filter", "", 2, ".", "*.*", {"*.*"}},
        StartCase{"index 0 means the first", "", 0, ".", "*.bmp;*.dib", kPictures},
        StartCase{"an index past the end means the first", "", 7, ".", "*.bmp;*.dib", kPictures}));

TEST_F(InFolder, StartReadsNoFurtherThanTheBuffer)
{
    char file[8];
    std::memcpy(file, "abcdefgh", sizeof file);  // no terminator inside the buffer
    const StartingPoint start = commdlg::StartFrom(RequestFor(file, sizeof file), kFilters);
    EXPECT_EQ(start.fieldText, "abcdefgh");
}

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
    TypedRequest::Kind kind;
    std::string path;  // "@" for the pictures folder
    std::string patternText;
};

void PrintTo(const TypedCase& c, std::ostream* out)
{
    *out << '"' << c.typed << '"';
}

class Typing : public InFolder, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(Typing, AsksForWhatItNames)
{
    const TypedCase& c = GetParam();
    std::string typed = c.typed, expected = c.path;
    for (std::string* text : {&typed, &expected})
        if (const std::size_t at = text->find('@'); at != std::string::npos) text->replace(at, 1, m_pics);
    const TypedRequest request = commdlg::InterpretTyped(m_pics, typed);
    EXPECT_EQ(request.kind, c.kind);
    if (c.kind == TypedRequest::Kind::Filter) {
        EXPECT_EQ(request.folder, expected);
        EXPECT_EQ(request.patternText, c.patternText);
    } else if (c.kind != TypedRequest::Kind::Nothing) {
        EXPECT_EQ(request.path, expected);
    }
}

using Kind = TypedRequest::Kind;

INSTANTIATE_TEST_SUITE_P(Table, Typing,
                         ::testing::Values(TypedCase{"", Kind::Nothing, "", ""},
                                           TypedCase{"   ", Kind::Nothing, "", ""},
                                           TypedCase{"*.dib", Kind::Filter, "@", "*.dib"},
                                           TypedCase{"Logos/*.dib;*.bmp", Kind::Filter, "@/Logos", "*.dib;*.bmp"},
                                           TypedCase{"nowhere/*.dib", Kind::MissingFolder, "@/nowhere", ""},
                                           TypedCase{"Logos", Kind::Folder, "@/Logos", ""},
                                           TypedCase{"../pics/./Logos", Kind::Folder, "@/Logos", ""},
                                           TypedCase{"@/Logos/", Kind::Folder, "@/Logos", ""},
                                           TypedCase{"a.bmp", Kind::File, "@/a.bmp", ""},
                                           TypedCase{"Logos/b.dib", Kind::File, "@/Logos/b.dib", ""},
                                           TypedCase{"not there.bmp", Kind::File, "@/not there.bmp", ""},
                                           TypedCase{"/srv/x/y.bmp", Kind::File, "/srv/x/y.bmp", ""},
                                           TypedCase{"missing/", Kind::MissingFolder, "@/missing", ""}));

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
    std::string file(300, '#'), title(300, '#');
    file[0] = title[0] = '\0';
    OPENFILENAME ofn = RequestFor(file.data(), c.maxFile);
    ofn.lpstrFileTitle = title.data();
    ofn.nMaxFileTitle = c.maxTitle;
    ofn.nFileOffset = ofn.nFileExtension = 0xBEEF;
    EXPECT_EQ(commdlg::StoreChosenFile(ofn, c.path), c.stored);
    if (!c.stored) {
        EXPECT_EQ(file[0], '\0');
        EXPECT_EQ(title[0], '\0');
        EXPECT_EQ(file[1], '#') << "nothing is written";
        return;
    }
    EXPECT_STREQ(file.c_str(), c.path.c_str());
    EXPECT_STREQ(title.c_str(), c.path.c_str() + c.nameAt);
    EXPECT_EQ(ofn.nFileOffset, c.nameAt);
    EXPECT_EQ(ofn.nFileExtension, c.extensionAt);
    EXPECT_EQ(file[c.path.size() + 1], '#') << "not a byte past the terminator";
}

INSTANTIATE_TEST_SUITE_P(
    Table, Storing,
    ::testing::Values(StoreCase{"/pics/a.bmp", 260, 260, true, 6, 8}, StoreCase{"/pics/README", 260, 260, true, 6, 12},
                      StoreCase{"/pics/dot.", 260, 260, true, 6, 0}, StoreCase{"/pi.cs/x", 260, 260, true, 7, 8},
                      StoreCase{"/pics/a.bmp", 12, 6, true, 6, 8},  // exactly fits
                      StoreCase{"/pics/a.bmp", 11, 260, false, 0, 0}, StoreCase{"/pics/a.bmp", 260, 5, false, 0, 0}));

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
