// quirlo's entry in the programs list of ~/.xscreensaver: put first, taken
// out, and a new user's list made from the system's defaults.
#include "app/xscreensaver_list.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/command_run.h"
#include "tests/support/skips.h"
#include "tests/support/temp_dir.h"

using xscreensaver_list::FromSystemDefaults;
using xscreensaver_list::WithoutQuirlo;
using xscreensaver_list::WithQuirlo;

namespace {

// The list as XScreenSaver writes it, from its entries.
std::string List(std::initializer_list<const char*> entries)
{
    std::string text = "programs:\t\t\t\t\t\t\t\t      \\\n";
    std::size_t left = entries.size();
    for (const char* entry : entries) {
        text += (entry[0] == '-' ? "" : "\t\t\t\t") + std::string(entry) + "\t\t\t\t    \\n" + (--left ? "\\\n" : "\n");
    }
    return text;
}

}  // namespace

TEST(XScreenSaverList, ANewUsersListIsTheSystemsOwn)
{
    const std::string defaults = "! comment\n*timeout:\t0:10:00\n"
                                 "*programs:\t\t\\\n"
                                 "\t\tmaze --root\t\\n\\\n"
                                 "- GL: \t\tsuperquadrics --root\t\\n\\\n"
                                 "\t\tqix -root -solid \\\n"
                                 "\t\t  -segments 100\t\\n\\\n"
                                 "\t\tdeco --root\t\\n\n"
                                 "*other:\tx\n";
    EXPECT_EQ(FromSystemDefaults(defaults),
              List({"maze --root", "- GL: \t\tsuperquadrics --root", "qix -root -solid \t\t  -segments 100",
                    "deco --root"}));
    EXPECT_EQ(FromSystemDefaults("*timeout: 0:10:00\n"), std::nullopt);
}

TEST(XScreenSaverList, QuirloGoesFirstOnceAndTheRestStays)
{
    const struct {
        const char* name;
        std::string before;
        std::string after;
    } cases[] = {
        {.name = "a list of others",
         .before = "mode: random\n" + List({"maze --root", "- deco --root"}) + "lock: False\n",
         .after = "mode: random\n" + List({"quirlo -root -no-profile", "maze --root", "- deco --root"}) + "lock: False\n"},
        {.name = "older entries of quirlo, on and off, by path and with a title",
         .before = List({"maze --root", "- quirlo -root", "GL: /usr/bin/quirlo -root -trace",
                         "\"Quirlo\" quirlo -root", "quirlo-like -root"}),
         .after = List({"quirlo -root -no-profile", "maze --root", "quirlo-like -root"})},
        {.name = "a list on one line", .before = "programs: quirlo -root\n", .after = List({"quirlo -root -no-profile"})},
        {.name = "a list of one, written again", .before = List({"quirlo -root -no-profile"}),
         .after = List({"quirlo -root -no-profile"})},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WithQuirlo(c.before), c.after) << c.name;
        EXPECT_EQ(WithQuirlo(c.after), c.after) << c.name << ": a second time changes nothing";
    }
    EXPECT_EQ(WithQuirlo("mode: random\n"), std::nullopt) << "no list";
}

TEST(XScreenSaverList, RemovingTakesOutEveryEntryOfQuirloAndNothingElse)
{
    const std::string before = "mode: one\n" +
                               List({"quirlo -root -no-profile", "maze --root", "- quirlo -root", "quirlo-like"}) +
                               "selected: 0\n";
    EXPECT_EQ(WithoutQuirlo(before), "mode: one\n" + List({"maze --root", "quirlo-like"}) + "selected: 0\n");
    EXPECT_EQ(WithoutQuirlo("mode: one\n"), "mode: one\n") << "no list: nothing to take out";
    const std::string others = List({"maze --root", "deco --root"});
    EXPECT_EQ(WithoutQuirlo(*WithQuirlo(others)), others) << "added and taken out, the list is as it was";
}

namespace {

// A home of the test's own for the commands that edit ~/.xscreensaver.
class XScreenSaverListFile : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(setenv("HOME", m_home.path().c_str(), 1), 0); }

    std::string UserFile() const { return m_home / ".xscreensaver"; }

    testing_support::TempDir m_home;
};

}  // namespace

// A ~/.xscreensaver kept elsewhere and linked (as dotfile managers do) stays
// a link; the file it leads to gets the entry and keeps its permissions, and
// no temporary file is left beside it.
TEST_F(XScreenSaverListFile, AddingWritesThroughTheUsersOwnLinkAndKeepsTheMode)
{
    std::filesystem::create_directory(m_home / "dotfiles");
    const std::string kept = m_home / "dotfiles/xscreensaver";
    testing_support::WriteFile(kept, "mode: one\n" + List({"xlogo -root"}));
    ASSERT_EQ(chmod(kept.c_str(), 0600), 0);
    ASSERT_EQ(symlink("dotfiles/xscreensaver", UserFile().c_str()), 0);

    ASSERT_EQ(xscreensaver_list::Add(), 0);
    EXPECT_TRUE(std::filesystem::is_symlink(UserFile()));
    EXPECT_EQ(testing_support::ReadFile(kept), "mode: one\n" + List({xscreensaver_list::kEntry, "xlogo -root"}));
    struct stat info {};
    ASSERT_EQ(stat(kept.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_home / "dotfiles"), {}), 1);

    ASSERT_EQ(xscreensaver_list::Remove(), 0);
    EXPECT_EQ(testing_support::ReadFile(kept), "mode: one\n" + List({"xlogo -root"}));
}

// A file that cannot be replaced is left exactly as it was, and the command
// says so with status 1.
TEST_F(XScreenSaverListFile, AFileThatCannotBeReplacedIsLeftAsItWas)
{
    if (geteuid() == 0) {
        // Root writes any folder; an immutable file stops root as well.
        testing_support::WriteFile(UserFile(), List({"xlogo -root"}));
        if (std::system(("chattr +i " + testing_support::Quoted(UserFile()) + " 2>/dev/null").c_str()) != 0)
            QUIRLO_SKIP_UNCURABLE("the file system here does not keep a file immutable");
        const int added = xscreensaver_list::Add();
        std::system(("chattr -i " + testing_support::Quoted(UserFile())).c_str());
        EXPECT_EQ(added, 1);
    } else {
        testing_support::WriteFile(UserFile(), List({"xlogo -root"}));
        ASSERT_EQ(chmod(m_home.path().c_str(), 0500), 0);
        EXPECT_EQ(xscreensaver_list::Add(), 1);
        ASSERT_EQ(chmod(m_home.path().c_str(), 0700), 0);
    }
    EXPECT_EQ(testing_support::ReadFile(UserFile()), List({"xlogo -root"}));
}
