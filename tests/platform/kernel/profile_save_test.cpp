// Saving private profiles: the text around the written keys stays as it was,
// and whatever is not a plain, writable, readable file is left alone.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/kernel/kernel.h"
#include "platform/kernel/profile.h"
#include "tests/platform/kernel/profile_fixture.h"
#include "tests/support/skips.h"

using kernel::Profile;
using kernel::ProfileProblem;
using profile_test::NamesIn;
using profile_test::StateOf;
using profile_test::TemporariesIn;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

// Arguments of one SetValue call. The pointers refer to string literals in the tables below, so
// copying a case copies no text and nothing has to be freed.
struct KeyWrite {
    const char* section;
    const char* key;
    const char* value;
};

// One save seen as text in, text out. A missing file and an empty one are separate cases: with
// bFileExists false nothing is created and before plays no part.
struct TextCase {
    const char* name;
    bool bFileExists;
    std::string before;
    // Applied in this order, which is also the order new keys take in the file: x Speed is set
    // before y Speed and stands above it in the first case.
    std::vector<KeyWrite> writes;  // all saved together
    std::string after;
};

// A worked case: in "[S]\r\na=1\nb=2\r\nc=3" the line a=1 is replaced and keeps its own LF. Adding
// d=4 first has to end c=3, and both endings are CRLF because the first line ends that way. In the
// Quirlo2 case a rewritten line loses its old spacing and takes the key's new spelling, so "
// PixSE = a.bmp" becomes "PIXSE=c.bmp", while the new PixNE goes above the blank line that closes
// the section.
const TextCase kTextCases[] = {
    {.name = "missing file",
     .bFileExists = false,
     .before = "",
     .writes = {{"Quirlo2", "x Speed", "1"}, {"Quirlo2", "y Speed", "2"}},
     .after = "[Quirlo2]\nx Speed=1\ny Speed=2\n"},
    {.name = "byte-order mark kept, section found behind it",
     .bFileExists = true,
     .before = "\xEF\xBB\xBF[Quirlo2]\r\nx Speed=5\r\n",
     .writes = {{"Quirlo2", "x Speed", "7"}, {"Quirlo2", "Rubber", "1"}},
     .after = "\xEF\xBB\xBF[Quirlo2]\r\nx Speed=7\r\nRubber=1\r\n"},
    {.name = "each line keeps its ending, new lines take the first line's",
     .bFileExists = true,
     .before = "[S]\r\na=1\nb=2\r\nc=3",
     .writes = {{"S", "a", "9"}, {"S", "d", "4"}},
     .after = "[S]\r\na=9\nb=2\r\nc=3\r\nd=4\r\n"},
    {.name = "a first line ending in LF gives LF to new lines",
     .bFileExists = true,
     .before = "; note\n[S]\r\na=1\r\n",
     .writes = {{"S", "b", "2"}},
     .after = "; note\n[S]\r\na=1\r\nb=2\n"},
    {.name = "a last line without ending gets one before a new section",
     .bFileExists = true,
     .before = "[A]\nx=1",
     .writes = {{"B", "y", "2"}},
     .after = "[A]\nx=1\n[B]\ny=2\n"},
    {.name = "order, spacing, comments and other sections stay",
     .bFileExists = true,
     .before = "[Quirlo2]\n  x Speed =  3 \n; mine\n  PixSE = a.bmp\n\n[Other]\n k = v \n",
     .writes = {{"Quirlo2", "x Speed", "4"}, {"Quirlo2", "PixNE", "b.bmp"}, {"quirlo2", "PIXSE", "c.bmp"}},
     .after = "[Quirlo2]\nx Speed=4\n; mine\nPIXSE=c.bmp\nPixNE=b.bmp\n\n[Other]\n k = v \n"},
    {.name = "a carriage return at the very end ends the last line",
     .bFileExists = true,
     .before = "[S]\na=1\r",
     .writes = {{"S", "b", "2"}},
     .after = "[S]\na=1\r\nb=2\n"},
    {.name = "two carriage returns at the very end: the first stays in the line",
     .bFileExists = true,
     .before = "[S]\na=1\r\r",
     .writes = {{"T", "b", "2"}},
     .after = "[S]\na=1\r\r\n[T]\nb=2\n"},
    {.name = "an empty file", .bFileExists = true, .before = "", .writes = {{"S", "k", "v"}}, .after = "[S]\nk=v\n"},
};

// GoogleTest finds this overload through the namespace of TextCase, so it must stay beside the
// type. Without it a failing case would be printed as raw bytes rather than by its name.
void PrintTo(const TextCase& c, std::ostream* out)
{
    *out << c.name;
}

class ProfileText : public ::testing::TestWithParam<TextCase> {};

}  // namespace

// Puts all writes of a case through one Profile and one Save, then checks the result twice: byte
// for byte in the file, and through the reading call that programs use.
TEST_P(ProfileText, SavedTogetherAndKeptAsWritten)
{
    // The reference points at the parameter GoogleTest holds, which outlives the test body.
    const TextCase& c = GetParam();
    TempDir dir;
    const std::string path = dir / "test.INI";
    // Skipped for the missing file, since writing even an empty text would create it and turn the
    // case into another one.
    if (c.bFileExists) WriteFile(path, c.before);
    Profile profile(path.c_str());
    for (const KeyWrite& write : c.writes)
        profile.SetValue(write.section, write.key, write.value);
    // SetValue must not touch the disk. This is checked before the save, because afterwards an
    // early write could no longer be told from the saved one.
    if (c.bFileExists) {
        EXPECT_EQ(ReadFile(path), c.before) << "changes stay in memory until saved";
    } else {
        EXPECT_FALSE(std::filesystem::exists(path)) << "nothing is written before the save";
    }
    // Stops here on failure, as the checks below would just repeat the same error for a text that
    // was not written.
    ASSERT_EQ(profile.Save(), ProfileProblem::None);
    EXPECT_EQ(ReadFile(path), c.after);
    // The folder's whole list is compared, so a temporary file left by the save would show up as a
    // second name.
    EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"test.INI"});
    for (const KeyWrite& write : c.writes) {
        char value[64];
        // None of the cases writes "?", so a key that cannot be found again differs from the
        // expected value. The lookup uses the names as they were written, including the lower-case
        // "quirlo2" that matched an existing [Quirlo2].
        GetPrivateProfileString(write.section, write.key, "?", value, sizeof value, path.c_str());
        EXPECT_STREQ(value, write.value) << write.key;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ProfileText, ::testing::ValuesIn(kTextCases), profile_test::CaseName());

namespace {

// Builds what stands where the profile is expected; returns the profile's path.
using Maker = std::function<std::string(const std::string& folder)>;

// Encodes a small profile by putting a zero byte beside each character, which is enough because
// the text is pure ASCII. The k is 6B 00 in little-endian and 00 6B in big-endian order.
std::string Utf16(bool bigEndian)
{
    // The two bytes of the byte-order mark come first. Neither is zero, so building the string
    // from a literal keeps both.
    std::string text = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    // The braces make a string of exactly two chars, zero included. Built from a C string, the
    // text would end at the zero byte.
    for (char c : std::string("[S]\nk=utf16\n"))
        text += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
    return text;
}

// Something a save must turn down. Reading is judged apart from writing: a read-only or oversized
// file still yields its value, while the other cases fall back to the default.
struct RefusedCase {
    const char* name;
    // A function rather than a ready path, because the temporary folder does not exist until the
    // test runs.
    Maker make;
    ProfileProblem problem;
    const char* readBack;  // what [S] k reads as
};

// Most of these fail before any text is looked at, by what stands at the path; the UTF-16 cases
// are turned down for their content and the large one for its length.
const RefusedCase kRefusedCases[] = {
    {.name = "FIFO",
     .make =
         [](const std::string& folder) {
             // Nobody ever opens the other end of this pipe, so an ordinary blocking open for
             // reading would wait forever.
             std::string path = folder + "/test.INI";
             EXPECT_EQ(::mkfifo(path.c_str(), 0644), 0);
             return path;
         },
     .problem = ProfileProblem::NotAFile,
     .readBack = "default"},
    {.name = "link to a FIFO",
     .make =
         [](const std::string& folder) {
             // The pipe gets a name of its own and the profile's path is a link to it, so a check
             // that looks at the link alone would miss what lies behind.
             EXPECT_EQ(::mkfifo((folder + "/pipe").c_str(), 0644), 0);
             std::filesystem::create_symlink("pipe", folder + "/test.INI");
             return folder + "/test.INI";
         },
     .problem = ProfileProblem::NotAFile,
     .readBack = "default"},
    {.name = "link to /dev/zero",
     .make =
         [](const std::string& folder) {
             // This device never reports an end, so reading until end of file would not finish. It
             // must be recognised by its kind, not by its content.
             std::filesystem::create_symlink("/dev/zero", folder + "/test.INI");
             return folder + "/test.INI";
         },
     .problem = ProfileProblem::NotAFile,
     .readBack = "default"},
    {.name = "folder",
     .make =
         [](const std::string& folder) {
             std::filesystem::create_directory(folder + "/test.INI");
             return folder + "/test.INI";
         },
     .problem = ProfileProblem::NotAFile,
     .readBack = "default"},
    {.name = "read-only file",
     .make =
         [](const std::string& folder) {
             WriteFile(folder + "/test.INI", "[S]\nk=old\n");
             // Set after the text is written, since the bits could otherwise stop the test's own
             // write.
             std::filesystem::permissions(folder + "/test.INI", std::filesystem::perms(0444));
             return folder + "/test.INI";
         },
     .problem = ProfileProblem::ReadOnly,
     .readBack = "old"},
    {.name = "UTF-16 little-endian",
     .make =
         [](const std::string& folder) {
             WriteFile(folder + "/test.INI", Utf16(false));
             return folder + "/test.INI";
         },
     .problem = ProfileProblem::Utf16,
     .readBack = "default"},
    {.name = "UTF-16 big-endian",
     .make =
         [](const std::string& folder) {
             WriteFile(folder + "/test.INI", Utf16(true));
             return folder + "/test.INI";
         },
     .problem = ProfileProblem::Utf16,
     .readBack = "default"},
    {.name = "larger than the limit: read up to it, never written",
     .make =
         [](const std::string& folder) {
             // The key k stands at the very start, within the part that is read, and late follows
             // the filler, beyond the limit. One file thus proves both halves of the rule.
             std::string text = "[S]\nk=early\n";
             // The loop runs while the size is at most the limit, so it ends with a text strictly
             // larger than it, by no more than one filler line. The filler is made of comments and
             // adds no keys.
             while (text.size() <= kernel::kProfileSizeLimit)
                 text += "; filler filler filler filler filler filler filler filler\n";
             WriteFile(folder + "/test.INI", text + "[S]\nlate=1\n");
             return folder + "/test.INI";
         },
     .problem = ProfileProblem::TooLarge,
     .readBack = "early"},
    {.name = "a file where its folder should be",
     .make =
         [](const std::string& folder) {
             // The parent of the profile's path is a regular file, so the folder can be neither
             // entered nor created.
             WriteFile(folder + "/sub", "not a folder");
             return folder + "/sub/test.INI";
         },
     .problem = ProfileProblem::NoFolder,
     .readBack = "default"},
    {.name = "a chain of links that loops",
     .make =
         [](const std::string& folder) {
             // A link may be made before its target exists. After the second one, test.INI leads
             // to b.INI and b.INI back to test.INI, so the path never resolves.
             std::filesystem::create_symlink("b.INI", folder + "/test.INI");
             std::filesystem::create_symlink("test.INI", folder + "/b.INI");
             return folder + "/test.INI";
         },
     .problem = ProfileProblem::CannotRead,
     .readBack = "default"},
};

void PrintTo(const RefusedCase& c, std::ostream* out)
{
    *out << c.name;
}

class ProfileRefused : public ::testing::TestWithParam<RefusedCase> {
protected:
    // A FIFO opened the blocking way would hang: the alarm ends the test instead.
    void SetUp() override { ::alarm(20); }
    // Cancels the pending alarm. It belongs to the process, not to the test, so it would otherwise
    // strike some later test within the 20 seconds.
    void TearDown() override { ::alarm(0); }
};

}  // namespace

// Tries reading, then both ways of writing, and checks that neither the object at the path nor the
// folder around it has changed.
TEST_P(ProfileRefused, LeftAloneAndReportedWithItsReason)
{
    const RefusedCase& c = GetParam();
    TempDir dir;
    const std::string path = c.make(dir.path());
    // Both snapshots are taken before the first profile call, so changes made by the reads would
    // be noticed as well as those made by the writes.
    const auto stateBefore = StateOf(path);
    const auto namesBefore = NamesIn(dir.path());

    char value[64];
    GetPrivateProfileString("S", "k", "default", value, sizeof value, path.c_str());
    EXPECT_STREQ(value, c.readBack);
    // The call returns the number of characters copied, and "default" has 7. No case holds a
    // readable late key, so the same check fits all of them.
    EXPECT_EQ(GetPrivateProfileString("S", "late", "default", value, sizeof value, path.c_str()), 7)
        << "nothing past the size limit is read";

    Profile profile(path.c_str());
    profile.SetValue("S", "k", "new");
    // Save gives the exact reason, whereas the KERNEL call below can only say that it failed. Both
    // must refuse, since programs use the second.
    EXPECT_EQ(profile.Save(), c.problem);
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "new", path.c_str()));

    EXPECT_EQ(StateOf(path), stateBefore) << "what stood there is unchanged";
    EXPECT_EQ(NamesIn(dir.path()), namesBefore) << "nothing added, nothing left behind";
}

INSTANTIATE_TEST_SUITE_P(Cases, ProfileRefused, ::testing::ValuesIn(kRefusedCases), profile_test::CaseName());

namespace {

// A profile reached through symbolic links. The new text has to land in target, with the links
// themselves left as they are.
struct LinkCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> links;  // link -> what it holds, made in order
    std::string target;                                      // where the text must end up
    bool bTargetExists;
};

const LinkCase kLinkCases[] = {
    {.name = "relative link into another folder",
     .links = {{"cfg/test.INI", "../real/target.ini"}},
     .target = "real/target.ini",
     .bTargetExists = true},
    {.name = "absolute link",
     .links = {{"cfg/test.INI", "@/real/target.ini"}},
     .target = "real/target.ini",
     .bTargetExists = true},
    {.name = "link to a link",
     .links = {{"real/middle.ini", "target.ini"}, {"cfg/test.INI", "../real/middle.ini"}},
     .target = "real/target.ini",
     .bTargetExists = true},
    {.name = "dangling link: the target is created",
     .links = {{"cfg/test.INI", "../real/new.ini"}},
     .target = "real/new.ini",
     .bTargetExists = false},
};

void PrintTo(const LinkCase& c, std::ostream* out)
{
    *out << c.name;
}

class ProfileLink : public ::testing::TestWithParam<LinkCase> {};

}  // namespace

TEST_P(ProfileLink, IsWrittenThroughToItsTarget)
{
    const LinkCase& c = GetParam();
    TempDir dir;
    std::filesystem::create_directories(dir / "cfg");
    std::filesystem::create_directories(dir / "real");
    if (c.bTargetExists) {
        WriteFile(dir / c.target, "[S]\nk=old\n");
        // 0640 differs from the mode a newly created file gets here, so a replacement that forgot
        // to carry over the permissions would be caught.
        std::filesystem::permissions(dir / c.target, std::filesystem::perms(0640));
    }
    for (const auto& [link, holds] : c.links) {
        // A leading @ stands for the temporary folder, whose path is not known when the table is
        // built: "@/real/target.ini" becomes that path followed by "/real/target.ini". Other
        // values are stored unchanged and resolve from the link's own folder.
        std::string value = holds.front() == '@' ? dir.path() + holds.substr(1) : holds;
        std::filesystem::create_symlink(value, dir / link);
    }
    const std::string path = dir / "cfg/test.INI";
    const auto linkBefore = StateOf(path);

    ASSERT_TRUE(WritePrivateProfileString("S", "k", "new", path.c_str()));

    EXPECT_EQ(StateOf(path), linkBefore) << "the link stays a link";
    EXPECT_EQ(ReadFile(dir / c.target), "[S]\nk=new\n");
    // The 0644 for a created target is 0666 without the write bits for group and others, so it
    // counts on the tests running with a umask of 022.
    EXPECT_EQ(StateOf(dir / c.target).mode, c.bTargetExists ? 0640u : 0644u) << "the target keeps its permissions";
    // Both folders are searched, as a temporary file could be left beside the link as well as
    // beside the target.
    EXPECT_TRUE(TemporariesIn(dir / "cfg").empty());
    EXPECT_TRUE(TemporariesIn(dir / "real").empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, ProfileLink, ::testing::ValuesIn(kLinkCases), profile_test::CaseName());

TEST(ProfileLinkOwner, ALinkOfAnotherUserIsNotFollowed)
{
    // Another user who may write into the folder plants a link to one of our files.
    if (::geteuid() != 0) QUIRLO_SKIP_UNCURABLE("only root can make a link that belongs to another user");
    constexpr uid_t kOtherUser = 47321;
    TempDir dir;
    const std::string ours = dir / "ours.txt";
    WriteFile(ours, "our own file\n");
    std::filesystem::create_directories(dir / "cfg");
    ASSERT_EQ(::chown((dir / "cfg").c_str(), kOtherUser, kOtherUser), 0);
    const std::string path = dir / "cfg/test.INI";
    std::filesystem::create_symlink("../ours.txt", path);
    ASSERT_EQ(::lchown(path.c_str(), kOtherUser, kOtherUser), 0);
    const auto linkBefore = StateOf(path);

    Profile profile(path.c_str());
    profile.SetValue("S", "k", "new");
    EXPECT_EQ(profile.Save(), ProfileProblem::ForeignLink);
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "new", path.c_str()));

    EXPECT_EQ(ReadFile(ours), "our own file\n");
    EXPECT_EQ(StateOf(path), linkBefore);
    EXPECT_EQ(NamesIn(dir / "cfg"), std::vector<std::string>{"test.INI"});

    // Our own link in the same folder is followed.
    std::filesystem::remove(path);
    std::filesystem::create_symlink("../ours.txt", path);
    EXPECT_TRUE(WritePrivateProfileString("S", "k", "new", path.c_str()));
    EXPECT_EQ(ReadFile(ours), "our own file\n[S]\nk=new\n");
}

namespace {

// Sets inode flags on a file for the scope and clears them again, so the
// temporary folder can go.
class ScopedInodeFlags {
public:
    ScopedInodeFlags(const std::string& path, int flags) : m_fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC))
    {
        int current = 0;
        if (m_fd < 0 || ::ioctl(m_fd, FS_IOC_GETFLAGS, &current) != 0) return;
        m_old = current;
        current |= flags;
        m_bSet = ::ioctl(m_fd, FS_IOC_SETFLAGS, &current) == 0;
    }
    ~ScopedInodeFlags()
    {
        if (m_bSet) ::ioctl(m_fd, FS_IOC_SETFLAGS, &m_old);
        if (m_fd >= 0) ::close(m_fd);
    }
    ScopedInodeFlags(const ScopedInodeFlags&) = delete;
    ScopedInodeFlags& operator=(const ScopedInodeFlags&) = delete;
    bool IsSet() const { return m_bSet; }

private:
    int m_fd;
    int m_old = 0;
    bool m_bSet = false;
};

}  // namespace

TEST(ProfileUnreplaceable, AnImmutableOrAppendOnlyFileInAWritableFolderIsTheFilesFault)
{
    const struct {
        const char* name;
        int flags;
    } cases[] = {{.name = "immutable", .flags = FS_IMMUTABLE_FL}, {.name = "append-only", .flags = FS_APPEND_FL}};
    for (const auto& c : cases) {
        TempDir dir;
        const std::string path = dir / "test.INI";
        WriteFile(path, "[S]\nk=old\n");
        ScopedInodeFlags flags(path, c.flags);
        if (!flags.IsSet())
            QUIRLO_SKIP_UNCURABLE("the temporary folder's file system or the user's rights allow no ", c.name,
                                  " files");
        Profile profile(path.c_str());
        profile.SetValue("S", "k", "new");
        EXPECT_EQ(profile.Save(), ProfileProblem::Unreplaceable) << c.name;
        EXPECT_EQ(ReadFile(path), "[S]\nk=old\n") << c.name;
        EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"test.INI"}) << c.name;
    }
}

// Saving also clears up earlier temporaries, but just those named after this profile and held by
// no one. Of the four extra files one must go: the two with other names do not belong to this
// profile, and the last is locked.
TEST(ProfileTemporaries, AbandonedOnesGoWhileAnotherSavesOwnStays)
{
    TempDir dir;
    const std::string path = dir / "test.INI";
    WriteFile(path, "[S]\nk=old\n");
    WriteFile(dir / ".test.INI.save-Ab12Cd", "[S]\nk=half");    // a save killed before its rename
    WriteFile(dir / ".test.INI.save-Zz99zZ", "[S]\nk=busy\n");  // a save still running holds its lock
    WriteFile(dir / ".other.INI.save-Ab12Cd", "another profile's");
    WriteFile(dir / "test.INI.save-Ab12Cd", "not hidden: not ours");
    // flock ties the lock to this open of the file. Another open conflicts with it even inside the
    // same process, so one test can play both savers. The descriptor stays open across the save
    // because closing it drops the lock.
    int busy = ::open((dir / ".test.INI.save-Zz99zZ").c_str(), O_RDONLY);
    ASSERT_GE(busy, 0);
    ASSERT_EQ(::flock(busy, LOCK_EX), 0);

    ASSERT_TRUE(WritePrivateProfileString("S", "k", "new", path.c_str()));
    ::close(busy);

    EXPECT_EQ(ReadFile(path), "[S]\nk=new\n");
    // The vectors are compared element by element, so the names are listed in byte order, with the
    // dot files first.
    EXPECT_EQ(NamesIn(dir.path()), (std::vector<std::string>{".other.INI.save-Ab12Cd", ".test.INI.save-Zz99zZ",
                                                             "test.INI", "test.INI.save-Ab12Cd"}));
}

TEST(ProfileSave, KeepsTheOldPermissionsAndGivesNewFilesTheCreationMasks)
{
    TempDir dir;
    WriteFile(dir / "old.INI", "[S]\nk=1\n");
    // Tighter than a new file would get under the usual mask. A private profile must not become
    // readable to others just because it was saved.
    std::filesystem::permissions(dir / "old.INI", std::filesystem::perms(0600));
    ASSERT_TRUE(WritePrivateProfileString("S", "k", "2", (dir / "old.INI").c_str()));
    EXPECT_EQ(StateOf(dir / "old.INI").mode, 0600u);

    // The expected mode is 0666 with the mask's bits removed: 022 leaves 0644, 077 leaves 0600 and
    // 002 leaves 0664.
    const struct {
        mode_t mask;
        unsigned mode;
    } masks[] = {{.mask = 022, .mode = 0644}, {.mask = 077, .mode = 0600}, {.mask = 002, .mode = 0664}};
    for (const auto& m : masks) {
        // A fresh name per mask, so that each save creates its file. The number is printed in
        // decimal: 022 gives new18.INI.
        const std::string path = dir / ("new" + std::to_string(m.mask) + ".INI");
        const mode_t before = ::umask(m.mask);
        // The result is kept and checked after the mask is restored. The mask belongs to the whole
        // process, and a failing ASSERT here would leave the test with it still changed.
        const BOOL written = WritePrivateProfileString("S", "k", "2", path.c_str());
        ::umask(before);
        ASSERT_TRUE(written);
        EXPECT_EQ(StateOf(path).mode, m.mode) << "mask " << std::oct << m.mask;
    }
}

namespace {

// An entry that could not be read back as the same section, key and value once it stood in the
// file as a line of text.
struct BadEntryCase {
    const char* name;
    KeyWrite write;
};

// The first value would end its line early and smuggle in "[S]" and "other=1" as lines of their
// own. Blanks around a name are refused because reading ignores them, so " k" would come back as
// "k".
const BadEntryCase kBadEntryCases[] = {
    {.name = "value that would add a section", .write = {"S", "k", "x\n[S]\nother=1"}},
    {.name = "value with a carriage return", .write = {"S", "k", "x\ry"}},
    {.name = "key with an equals sign", .write = {"S", "a=b", "1"}},
    {.name = "key that reads as a comment", .write = {"S", ";k", "1"}},
    {.name = "key that reads as a section", .write = {"S", "[T]", "1"}},
    {.name = "key with a blank in front", .write = {"S", " k", "1"}},
    {.name = "key with a tab behind", .write = {"S", "k\t", "1"}},
    {.name = "empty key", .write = {"S", "", "1"}},
    {.name = "key with a line break", .write = {"S", "k\nj", "1"}},
    {.name = "section with a closing bracket", .write = {"S]x", "k", "1"}},
    {.name = "section with a blank behind", .write = {"S ", "k", "1"}},
    {.name = "empty section", .write = {"", "k", "1"}},
};

void PrintTo(const BadEntryCase& c, std::ostream* out)
{
    *out << c.name;
}

class ProfileBadEntry : public ::testing::TestWithParam<BadEntryCase> {};

}  // namespace

// A refusal is remembered by the Profile: one bad entry makes the later Save fail as a whole, even
// though a good entry was accepted before it.
TEST_P(ProfileBadEntry, IsRefusedAndStopsTheWholeSave)
{
    const KeyWrite& bad = GetParam().write;
    TempDir dir;
    const std::string path = dir / "test.INI";
    const std::string before = "[S]\nk=old\n";
    WriteFile(path, before);

    EXPECT_FALSE(WritePrivateProfileString(bad.section, bad.key, bad.value, path.c_str()));
    EXPECT_EQ(ReadFile(path), before);

    Profile profile(path.c_str());
    EXPECT_TRUE(profile.SetValue("S", "good", "1"));
    EXPECT_FALSE(profile.SetValue(bad.section, bad.key, bad.value));
    // Text shows the pending state in memory. The good key is in it, which proves that the save
    // below has something to write and still holds it back.
    EXPECT_EQ(profile.Text(), "[S]\nk=old\ngood=1\n") << "the refused entry left the text alone";
    EXPECT_EQ(profile.Save(), ProfileProblem::BadEntry);
    EXPECT_EQ(ReadFile(path), before) << "the good write is not saved without the refused one";
    EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"test.INI"});
}

INSTANTIATE_TEST_SUITE_P(Cases, ProfileBadEntry, ::testing::ValuesIn(kBadEntryCases), profile_test::CaseName());
