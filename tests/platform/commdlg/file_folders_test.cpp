// Folders for the file-open dialog: what a listing holds and leaves out,
// folders that cannot be read or have gone, odd names, and paths.
#include "platform/commdlg/file_folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/platform/commdlg/commdlg_print.h"
#include "tests/support/temp_dir.h"

using commdlg::FolderListing;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

// A failed ASSERT leaves this helper but not the test that called it, which goes on with the
// failure recorded. The parent folder has to exist already.
void MakeFolder(const std::string& path)
{
    ASSERT_EQ(::mkdir(path.c_str(), 0755), 0) << path;
}

const std::vector<std::string> kPictures = {"*.bmp", "*.dib", "*.pcx", "*.gif"};

// Patterns apply to files and not to folders. ".hidden.bmp" would match "*.bmp" and stays out for
// its leading dot, as ".git" does; "notes.txt" stays out because no pattern takes it. "b.BMP" is
// listed although the patterns are in small letters.
TEST(Listing, FoldersAndMatchingFilesSortedWithoutHiddenOnes)
{
    TempDir dir;
    for (const char* name : {"b.BMP", "A.bmp", "c.gif", "notes.txt", ".hidden.bmp", "Äpfel.dib"})
        WriteFile(dir / name, "x");
    for (const char* name : {"zeta", "Alpha", ".git", "beta"})
        MakeFolder(dir / name);

    EXPECT_EQ(commdlg::ListFolder(dir.path(), kPictures),
              (FolderListing{.folders = {"Alpha", "beta", "zeta"},
                             .files = {"A.bmp", "Äpfel.dib", "b.BMP", "c.gif"},
                             .bReadable = true}));
}

TEST(Listing, LinksCountAsWhatTheyPointToAndOtherKindsStayOut)
{
    TempDir dir;
    WriteFile(dir / "real.bmp", "x");
    MakeFolder(dir / "real");
    // A relative link target is looked up from the folder holding the link, so "real.bmp" is the
    // file made above, whatever the current folder is.
    ASSERT_EQ(::symlink("real.bmp", (dir / "link.bmp").c_str()), 0);
    ASSERT_EQ(::symlink("real", (dir / "folderlink").c_str()), 0);
    // The link and the pipe below both match "*.bmp", so it is their kind that keeps them out: one
    // leads nowhere and the other is no regular file.
    ASSERT_EQ(::symlink("gone.bmp", (dir / "dangling.bmp").c_str()), 0);
    ASSERT_EQ(::mkfifo((dir / "pipe.bmp").c_str(), 0644), 0);

    EXPECT_EQ(commdlg::ListFolder(dir.path(), kPictures),
              (FolderListing{.folders = {"folderlink", "real"}, .files = {"link.bmp", "real.bmp"}, .bReadable = true}));
}

// An empty list and "*.*" have to agree, down to "README", which has no dot. The order ignores
// case; by plain bytes 'R' would come before 'a'.
TEST(Listing, NoPatternsListEveryFile)
{
    TempDir dir;
    WriteFile(dir / "README", "x");
    WriteFile(dir / "a.txt", "x");
    EXPECT_EQ(commdlg::ListFolder(dir.path(), {}).files, (std::vector<std::string>{"a.txt", "README"}));
    EXPECT_EQ(commdlg::ListFolder(dir.path(), {"*.*"}).files, (std::vector<std::string>{"a.txt", "README"}));
}

struct UnreadableCase {
    const char* name;
    // Starts with a slash, since it is appended directly to the folder's path.
    std::string below;  // the path below the test's folder
};

void PrintTo(const UnreadableCase& c, std::ostream* out)
{
    *out << c.name;
}

class Unreadable : public ::testing::TestWithParam<UnreadableCase> {};

// Permission bits stop no root, so the folders that cannot be read here are
// paths through a regular file, and folders that are not there.
TEST_P(Unreadable, ShowsEmpty)
{
    TempDir dir;
    WriteFile(dir / "plain.bmp", "x");
    // Comparing the whole record also demands that both lists are empty, not just that the folder
    // is marked unreadable.
    EXPECT_EQ(commdlg::ListFolder(dir.path() + GetParam().below, kPictures), FolderListing{.bReadable = false});
}

// The 5000 letters exceed both the 255 bytes Linux allows for one name and the 4096 for a path, so
// the system call itself refuses them.
const UnreadableCase kUnreadableCases[] = {
    {.name = "through a file", .below = "/plain.bmp/inner"},
    {.name = "a file itself", .below = "/plain.bmp"},
    {.name = "missing", .below = "/missing"},
    {.name = "too long a path", .below = "/" + std::string(5000, 'x')},
};

INSTANTIATE_TEST_SUITE_P(Table, Unreadable, ::testing::ValuesIn(kUnreadableCases));

// The second call has to read the disk again; a remembered listing would still show a.bmp.
TEST(Listing, FolderRemovedAfterListingListsEmptyNextTime)
{
    TempDir dir;
    const std::string folder = dir / "soon gone";
    MakeFolder(folder);
    WriteFile(folder + "/a.bmp", "x");
    EXPECT_EQ(commdlg::ListFolder(folder, kPictures).files, (std::vector<std::string>{"a.bmp"}));
    std::filesystem::remove_all(folder);
    EXPECT_EQ(commdlg::ListFolder(folder, kPictures), FolderListing{.bReadable = false});
}

TEST(Listing, OddNamesComeBackByteForByte)
{
    TempDir dir;
    const std::string longName = std::string(251, 'l') + ".bmp";  // 255 bytes, the longest a name may be
    // '*' and ';' have a meaning in patterns but are plain bytes in a name, and the \xFF\xFE bytes
    // are not valid UTF-8. None of these may be repaired, trimmed or split on the way through.
    const std::vector<std::string> names = {" blank first.bmp",      "blank last.bmp ", "Läufer NW.bmp", longName,
                                            "bad \xFF\xFE byte.bmp", "semi;colon.bmp",  "star*.bmp",     "a&b.bmp"};
    for (const std::string& name : names)
        WriteFile(dir / name, "x");
    std::vector<std::string> listed = commdlg::ListFolder(dir.path(), {"*"}).files;
    std::vector<std::string> expected = names;
    // Both sides are put in plain byte order because this test is about the bytes of the names and
    // not the order they are listed in.
    std::sort(listed.begin(), listed.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listed, expected);
}

struct PathCase {
    const char* folder;
    const char* typed;
    const char* resolved;
};

void PrintTo(const PathCase& c, std::ostream* out)
{
    *out << c.folder << " + " << c.typed << " -> " << c.resolved;
}

class Resolving : public ::testing::TestWithParam<PathCase> {};

// The folders in the table need not exist on the machine that runs the test.
TEST_P(Resolving, GivesAnAbsoluteNormalPath)
{
    EXPECT_EQ(commdlg::ResolvePath(GetParam().folder, GetParam().typed), GetParam().resolved);
}

// ".." removes one part and "." none: "/home/anna" with "../bert/./c.bmp" gives
// "/home/bert/c.bmp". Surplus ".." stop at the root, and a trailing slash goes. Backslashes, a
// drive letter and outer blanks are ordinary characters of a name here.
const PathCase kResolvingCases[] = {
    {.folder = "/home/anna", .typed = "Logos/a.bmp", .resolved = "/home/anna/Logos/a.bmp"},
    {.folder = "/home/anna", .typed = "/srv/b.bmp", .resolved = "/srv/b.bmp"},
    {.folder = "/home/anna", .typed = "../bert/./c.bmp", .resolved = "/home/bert/c.bmp"},
    {.folder = "/home/anna", .typed = "../../../../x", .resolved = "/x"},
    {.folder = "/", .typed = "..", .resolved = "/"},
    {.folder = "/home/anna", .typed = "Logos//", .resolved = "/home/anna/Logos"},
    {.folder = "/home/anna", .typed = "C:\\LOGOS\\A.BMP", .resolved = "/home/anna/C:\\LOGOS\\A.BMP"},
    {.folder = "/home/anna", .typed = " x.bmp ", .resolved = "/home/anna/ x.bmp "},
};

INSTANTIATE_TEST_SUITE_P(Table, Resolving, ::testing::ValuesIn(kResolvingCases));

// The root is the special case: it is its own parent, and joining to it must not give "//a.bmp".
// NameOffset is the position after the last slash, 6 for "/home/a.bmp", and 0 when there is none.
TEST(Paths, ParentJoinAndNameOffset)
{
    EXPECT_EQ(commdlg::ParentFolder("/home/anna"), "/home");
    EXPECT_EQ(commdlg::ParentFolder("/home"), "/");
    EXPECT_EQ(commdlg::ParentFolder("/"), "/");
    EXPECT_EQ(commdlg::JoinPath("/", "a.bmp"), "/a.bmp");
    EXPECT_EQ(commdlg::JoinPath("/home", "a.bmp"), "/home/a.bmp");
    EXPECT_EQ(commdlg::NameOffset("/home/a.bmp"), 6u);
    EXPECT_EQ(commdlg::NameOffset("a.bmp"), 0u);
}

TEST(Paths, CurrentFolderFallsBackToTheRootWhenRemoved)
{
    TempDir dir;
    const std::string folder = dir / "here";
    MakeFolder(folder);
    // Entering the folder comes before removing it: Linux lets an empty folder be removed while a
    // process stands in it, and then asking for the current folder fails. That failure is what has
    // to turn into "/".
    testing_support::ScopedCurrentDir inside(folder);
    EXPECT_EQ(commdlg::CurrentFolder(), std::filesystem::canonical(folder).string());
    ASSERT_EQ(::rmdir(folder.c_str()), 0);
    EXPECT_EQ(commdlg::CurrentFolder(), "/");
}

}  // namespace
