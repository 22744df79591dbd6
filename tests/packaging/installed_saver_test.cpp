// The saver installed with cmake --install, run by the real XScreenSaver
// daemon on a virtual display as the daemon's own hack: the daemon refuses
// to run as root, so as root it runs as nobody with a home of its own.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "tests/support/command_run.h"
#include "tests/support/skips.h"
#include "tests/support/temp_dir.h"
#include "tests/support/x11/xvfb_session.h"
#include "tests/support/x11/xvfb_test.h"

namespace {

using testing_support::Quoted;
using xtest::ChildProcess;
using xtest::Ink;
using xtest::InkOf;
using xtest::XvfbSession;

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr auto kPatience = std::chrono::seconds(10);
// The same number is written as text in the setpriv arguments of AsDaemonUser, so the two must
// change together.
constexpr uid_t kNobody = 65534;

// The processes running the program at `path`, whatever name started them.
int CountRunning(const std::string& path)
{
    std::error_code ignored;
    const std::filesystem::path program = std::filesystem::weakly_canonical(path, ignored);
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::string name = entry.path().filename();
        if (!std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
        if (std::filesystem::read_symlink(entry.path() / "exe", ignored) == program) ++count;
    }
    return count;
}

class InstalledSaverTest : public xtest::XvfbTest {
protected:
    InstalledSaverTest()
        : XvfbTest(kWidth, kHeight, {{"xscreensaver", "xscreensaver"}, {"xscreensaver-command", "xscreensaver"}})
    {
    }

    void SetUp() override
    {
        m_asNobody = geteuid() == 0;
        if (m_asNobody && xtest::FindProgram("setpriv").empty()) QUIRLO_SKIP_MISSING("setpriv is missing (util-linux)");
        XvfbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;

        // Everything the daemon's user reads must be open to it.
        ASSERT_EQ(chmod(m_dir.path().c_str(), 0755), 0);
        testing_support::CommandRun installed = testing_support::RunProgram(
            QUIRLO_CMAKE, "--install " + Quoted(QUIRLO_BUILD_DIR) + " --prefix " + Quoted(m_dir / "usr"));
        ASSERT_EQ(installed.status, 0) << installed.output;
        m_program = m_dir / "usr/bin/quirlo";
        m_running = m_dir / "usr/" QUIRLO_PRIVATE_DIR "/quirlo";
        ASSERT_TRUE(std::filesystem::exists(m_program));
        ASSERT_TRUE(std::filesystem::exists(m_running));
        ASSERT_TRUE(xtest::RunToEnd(AsDaemonUser({xtest::FindProgram("test"), "-x", m_program}), {}))
            << "the daemon's user cannot reach " << m_program << "; is the temporary folder ("
            << std::filesystem::temp_directory_path() << ") open to it?";

        const std::string home = m_dir / "home";
        std::filesystem::create_directory(home);
        if (m_asNobody) {
            ASSERT_EQ(chown(home.c_str(), kNobody, kNobody), 0);
        }
        m_env = {{"DISPLAY", m_x->DisplayName()},
                 {"HOME", home},
                 {"XDG_CONFIG_HOME", home + "/.config"},
                 {"XSCREENSAVER_WINDOW", ""},
                 {"PATH", (m_dir / "usr/bin") + ":" + std::getenv("PATH")}};
        MakeUsersFile(home);
        if (HasFatalFailure()) return;
        m_daemon = std::make_unique<ChildProcess>(AsDaemonUser({xtest::FindProgram("xscreensaver"), "-no-splash"}),
                                                  m_env, m_dir / "daemon.log");
        ASSERT_TRUE(m_daemon->Started());
        ASSERT_TRUE(xtest::WaitUntil([&] { return Command("-version"); }, kPatience))
            << "the daemon did not answer: " << testing_support::ReadFile(m_dir / "daemon.log");
    }

    // The daemon's settings in the user's ~/.xscreensaver.
    virtual void MakeUsersFile(const std::string& home)
    {
        testing_support::WriteFile(home + "/.xscreensaver", "programs: " + m_program +
                                                                " -root\n"
                                                                "mode: one\n"
                                                                "selected: 0\n"
                                                                "lock: False\n"
                                                                "fade: False\n"
                                                                "unfade: False\n"
                                                                "splash: False\n"
                                                                "timeout: 0:30:00\n");
        if (m_asNobody) {
            ASSERT_EQ(chown((home + "/.xscreensaver").c_str(), kNobody, kNobody), 0);
        }
    }

    void TearDown() override
    {
        // The daemon goes before the display it is connected to. After a skip in SetUp the
        // pointers may be null, and reset does nothing.
        m_daemon.reset();
        m_x.reset();
    }

    std::vector<std::string> AsDaemonUser(std::vector<std::string> argv) const
    {
        if (!m_asNobody) return argv;
        // setpriv replaces itself with the given program, so the child process is the daemon
        // itself and not a wrapper around it. Clearing the groups drops those inherited from root.
        std::vector<std::string> wrapped = {xtest::FindProgram("setpriv"), "--reuid=65534", "--regid=65534",
                                            "--clear-groups"};
        wrapped.insert(wrapped.end(), argv.begin(), argv.end());
        return wrapped;
    }

    bool Command(const std::string& what, const std::string& value = "") const
    {
        std::vector<std::string> argv{xtest::FindProgram("xscreensaver-command"), what};
        if (!value.empty()) argv.push_back(value);
        return xtest::RunToEnd(AsDaemonUser(argv), m_env);
    }

    testing_support::TempDir m_dir;
    bool m_asNobody = false;
    std::string m_program;
    std::string m_running;  // the program the launcher m_program starts
    std::map<std::string, std::string> m_env;
    std::unique_ptr<ChildProcess> m_daemon;
};

}  // namespace

TEST_F(InstalledSaverTest, TheDaemonRunsItAsItsHackAndStopsIt)
{
    ASSERT_TRUE(Command("-activate"));
    ASSERT_TRUE(xtest::WaitUntil([&] { return CountRunning(m_running) == 1; }, kPatience))
        << "the daemon did not start " << m_program << ": " << testing_support::ReadFile(m_dir / "daemon.log");

    // The logo, small, moving on a black screen.
    Ink first;
    ASSERT_TRUE(xtest::WaitUntil([&] { return (first = InkOf(m_x->Grab())).count > 100; }, kPatience))
        << "the screen shows no logo: " << testing_support::ReadFile(m_dir / "daemon.log");
    EXPECT_LT(first.BoxArea(), long(kWidth) * kHeight / 10);
    Ink later;
    EXPECT_TRUE(xtest::WaitUntil([&] { return !(later = InkOf(m_x->Grab())).SameBox(first); }, kPatience))
        << "the logo did not move";
    EXPECT_GT(later.count, 100);
    EXPECT_LT(later.BoxArea(), long(kWidth) * kHeight / 10);

    // The daemon's deactivation reaches the hack through its own display
    // process, which a loaded machine may hold up for a while; the program
    // ends within milliseconds of the daemon's signal.
    ASSERT_TRUE(Command("-deactivate"));
    EXPECT_TRUE(xtest::WaitUntil([&] { return CountRunning(m_running) == 0; }, kPatience))
        << "the hack still runs after the daemon was deactivated";
}

namespace {

// A new user, without ~/.xscreensaver, gives the one command.
class NewUserTest : public InstalledSaverTest {
protected:
    void MakeUsersFile(const std::string& home) override
    {
        m_file = home + "/.xscreensaver";
        ASSERT_FALSE(std::filesystem::exists(m_file));
        ASSERT_TRUE(xtest::RunToEnd(AsDaemonUser({m_program, "--xscreensaver-add"}), m_env));
        // Quick to show: the daemon's own settings, not the list, for the test's sake.
        std::ofstream(m_file, std::ios::app) << "fade: False\nunfade: False\nlock: False\nsplash: False\n";
    }

    std::string m_file;
};

}  // namespace

TEST_F(NewUserTest, AfterTheOneCommandTheDaemonsListHasQuirloFirstAndRunsIt)
{
    const std::string file = testing_support::ReadFile(m_file);
    EXPECT_NE(file.find("\t\t\t\tquirlo -root -no-profile\t"), std::string::npos) << file;
    EXPECT_NE(file.find("maze"), std::string::npos) << "the system's list comes along";
    ASSERT_TRUE(Command("-select", "1"));
    ASSERT_TRUE(xtest::WaitUntil([&] { return CountRunning(m_running) == 1; }, kPatience))
        << "the daemon did not run quirlo: " << testing_support::ReadFile(m_dir / "daemon.log");
    EXPECT_TRUE(xtest::WaitUntil([&] { return InkOf(m_x->Grab()).count > 100; }, kPatience))
        << "the screen shows no logo: " << testing_support::ReadFile(m_dir / "daemon.log");
    ASSERT_TRUE(Command("-deactivate"));

    ASSERT_TRUE(xtest::RunToEnd(AsDaemonUser({m_program, "--xscreensaver-remove"}), m_env));
    const std::string after = testing_support::ReadFile(m_file);
    EXPECT_EQ(after.find("quirlo"), std::string::npos) << after;
    EXPECT_NE(after.find("maze"), std::string::npos);
}
