// Where a bare profile name lives: the configuration folder of the user's
// home, taken from the environment or, without it, from the password
// database, and nowhere at all for a user who has no home.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/wait.h>
#include <grp.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/kernel/kernel.h"
#include "platform/kernel/paths.h"
#include "platform/kernel/profile.h"
#include "tests/support/skips.h"
#include "tests/support/temp_dir.h"

using testing_support::ScopedEnv;
using testing_support::TempDir;

namespace {

std::string DatabaseHome()
{
    const passwd* entry = ::getpwuid(::geteuid());
    return entry && entry->pw_dir ? entry->pw_dir : "";
}

}  // namespace

TEST(WindowsDirectory, FollowsTheEnvironmentAndElseThePasswordDatabase)
{
    const std::string database = DatabaseHome();
    ASSERT_FALSE(database.empty()) << "the user running the tests has a home in the password database";
    const struct {
        std::optional<std::string> xdg;
        std::optional<std::string> home;
        std::string expected;
    } cases[] = {
        {.xdg = "/x/config", .home = "/h", .expected = "/x/config/quirlo"},
        {.xdg = std::nullopt, .home = "/h", .expected = "/h/.config/quirlo"},
        {.xdg = "relative", .home = "/h", .expected = "/h/.config/quirlo"},
        {.xdg = std::nullopt, .home = std::nullopt, .expected = database + "/.config/quirlo"},
        {.xdg = std::nullopt, .home = "", .expected = database + "/.config/quirlo"},
        {.xdg = "", .home = "relative/home", .expected = database + "/.config/quirlo"},
    };
    for (const auto& c : cases) {
        ScopedEnv xdg("XDG_CONFIG_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(kernel::WindowsDirectory(), c.expected)
            << "XDG_CONFIG_HOME=" << c.xdg.value_or("(unset)") << " HOME=" << c.home.value_or("(unset)");
    }
}

namespace {

// A user id the password database does not know.
std::optional<uid_t> UnknownUser()
{
    for (uid_t uid = 47000; uid < 48000; ++uid)
        if (!::getpwuid(uid)) return uid;
    return std::nullopt;
}

// What the child found, as its exit status: 0 when everything held.
int CheckWithoutAnyHome(uid_t uid)
{
    ::unsetenv("HOME");
    ::unsetenv("XDG_CONFIG_HOME");
    if (::setgroups(0, nullptr) != 0 || ::setresgid(uid, uid, uid) != 0 || ::setresuid(uid, uid, uid) != 0)
        return 10;
    if (!kernel::WindowsDirectory().empty()) return 11;
    kernel::Profile profile("quirlo.INI");
    if (profile.ReadProblem() != kernel::ProfileProblem::NoHome) return 12;
    profile.SetValue("Quirlo2", "x Speed", "5");
    if (profile.Save() != kernel::ProfileProblem::NoHome) return 13;
    if (WritePrivateProfileString("Quirlo2", "x Speed", "5", "quirlo.INI")) return 14;
    if (GetPrivateProfileInt("Quirlo2", "x Speed", 20, "quirlo.INI") != 20) return 15;
    return 0;
}

}  // namespace

TEST(WindowsDirectory, AUserWithoutAHomeHasNoneAndSavesNothing)
{
    if (::geteuid() != 0) QUIRLO_SKIP_UNCURABLE("only root can become a user the password database does not know");
    const std::optional<uid_t> uid = UnknownUser();
    ASSERT_TRUE(uid.has_value());
    TempDir cwd;
    testing_support::ScopedCurrentDir inside(cwd.path());
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) ::_exit(CheckWithoutAnyHome(*uid));
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10: cannot become the user; 11: a Windows directory anyway; "
                                         "12/13: not refused for want of a home; 14: written; 15: no default";
}
