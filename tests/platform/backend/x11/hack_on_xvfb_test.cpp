// The built program as a daemon's hack on a virtual X display: drawing into
// another program's window (xlogo's), following its size, ignoring input,
// and ending at once on SIGTERM or when the window goes.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <fstream>
#include <thread>

#include "tests/support/skips.h"
#include "tests/support/temp_dir.h"
#include "tests/support/x11/xvfb_session.h"
#include "tests/support/x11/xvfb_test.h"

namespace {

using xtest::ChildProcess;
using xtest::Clock;
using xtest::XvfbSession;

constexpr auto kPatience = std::chrono::seconds(5);
constexpr auto kIgnoredFor = std::chrono::milliseconds(500);

// What a part of a screenshot shows: its black and its other pixels, and
// where those lie.
struct Region {
    long black = 0;
    long ink = 0;
    long white = 0;  // xlogo's own background
    int left = 1 << 30, top = 1 << 30, right = 0, bottom = 0;

    bool SameBox(const Region& other) const
    {
        return left == other.left && top == other.top && right == other.right && bottom == other.bottom;
    }
};

Region Look(const xtest::Screenshot& shot, const xtest::Geometry& g)
{
    Region region;
    for (int y = std::max(g.y, 0); y < std::min(g.y + g.height, shot.height); ++y) {
        for (int x = std::max(g.x, 0); x < std::min(g.x + g.width, shot.width); ++x) {
            std::uint32_t pixel = shot.At(x, y);
            if (pixel == 0) {
                ++region.black;
                continue;
            }
            ++region.ink;
            if (pixel == 0xFFFFFF) ++region.white;
            region.left = std::min(region.left, x);
            region.top = std::min(region.top, y);
            region.right = std::max(region.right, x + 1);
            region.bottom = std::max(region.bottom, y + 1);
        }
    }
    return region;
}

class HackOnXvfbTest : public xtest::XvfbTest {
protected:
    HackOnXvfbTest() : XvfbTest(800, 600, {{"xlogo", "x11-apps"}}) {}

    void SetUp() override
    {
        XvfbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        std::string xlogo = xtest::FindProgram("xlogo");
        m_logo = std::make_unique<ChildProcess>(std::vector<std::string>{xlogo, "-geometry", "320x240+40+30"},
                                                std::map<std::string, std::string>{{"DISPLAY", m_x->DisplayName()}},
                                                m_dir / "xlogo.log");
        ASSERT_TRUE(m_logo->Started());
        // xlogo draws into a child that fills its top-level window; that
        // child is what the pictures go into, as a preview's would.
        ASSERT_TRUE(xtest::WaitUntil(
            [&] {
                std::vector<xtest::XWindow> tops = m_x->MappedWindows();
                if (tops.size() != 1) return false;
                std::vector<xtest::XWindow> children = m_x->ChildrenOf(tops[0]);
                if (children.size() != 1) return false;
                m_top = tops[0];
                m_window = children[0];
                return Look(m_x->Grab(), Area()).white > 1000;
            },
            kPatience))
            << "xlogo showed no window";
    }

    void TearDown() override
    {
        m_saver.reset();
        m_logo.reset();
        m_x.reset();
    }

    xtest::Geometry Area() const { return m_x->GeometryOf(m_window); }

    std::string WindowId() const
    {
        char text[32];
        std::snprintf(text, sizeof text, "0x%lx", m_window);
        return text;
    }

    void StartSaver(std::vector<std::string> arguments, std::map<std::string, std::string> env = {})
    {
        arguments.insert(arguments.begin(), QUIRLO_PROGRAM);
        env["DISPLAY"] = m_x->DisplayName();
        env["XDG_CONFIG_HOME"] = m_dir.path();
        env["SDL_VIDEODRIVER"] = "";
        m_saver = std::make_unique<ChildProcess>(arguments, env, m_dir / "saver.log");
        ASSERT_TRUE(m_saver->Started());
    }

    // The logo on black, moving, inside the window and nowhere else.
    void ExpectTheLogoMovingInTheWindow()
    {
        Region first;
        ASSERT_TRUE(xtest::WaitUntil(
            [&] {
                xtest::Geometry g = Area();
                first = Look(m_x->Grab(), g);
                return first.ink > 100 && first.white < long(g.width) * g.height / 20;
            },
            kPatience))
            << "no logo on black in the window; the saver said: " << testing_support::ReadFile(m_dir / "saver.log");
        xtest::Geometry g = Area();
        EXPECT_GT(first.black, long(g.width) * g.height / 2);
        Region later;
        EXPECT_TRUE(xtest::WaitUntil([&] { return !(later = Look(m_x->Grab(), Area())).SameBox(first); }, kPatience))
            << "the logo did not move";
        EXPECT_GT(later.ink, 100);
        // The rest of the screen is the root's, untouched.
        xtest::Screenshot shot = m_x->Grab();
        xtest::Geometry below{0, g.y + g.height + 5, 800, 600 - (g.y + g.height + 5)};
        EXPECT_EQ(Look(shot, below).ink, 0);
    }

    testing_support::TempDir m_dir;
    std::unique_ptr<ChildProcess> m_logo;
    std::unique_ptr<ChildProcess> m_saver;
    xtest::XWindow m_top = 0;
    xtest::XWindow m_window = 0;
};

}  // namespace

TEST_F(HackOnXvfbTest, WindowIdShowsTheLogoOnBlackInThatWindow)
{
    StartSaver({"-window-id", WindowId()});
    ExpectTheLogoMovingInTheWindow();
}

TEST_F(HackOnXvfbTest, RootDrawsIntoTheWindowTheDaemonNames)
{
    StartSaver({"--root"}, {{"XSCREENSAVER_WINDOW", WindowId()}});
    ExpectTheLogoMovingInTheWindow();
}

TEST_F(HackOnXvfbTest, APreviewIdAfterSlashPWorksAlike)
{
    StartSaver({"/p", std::to_string(m_window)});
    ExpectTheLogoMovingInTheWindow();
}

// Whichever desktop the command line asks for, the daemon's window is what
// a hack draws into: not a window of its own, nor a refusal for want of a
// Wayland compositor.
class HackOnAnyPlatformTest : public HackOnXvfbTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(HackOnAnyPlatformTest, DrawsIntoTheDaemonsWindow)
{
    StartSaver({"-platform", GetParam(), "-window-id", WindowId()}, {{"WAYLAND_DISPLAY", ""}});
    ExpectTheLogoMovingInTheWindow();
}

INSTANTIATE_TEST_SUITE_P(Desktops, HackOnAnyPlatformTest, ::testing::Values("sdl", "x11", "wayland"));

TEST_F(HackOnXvfbTest, EndSignalsEndItWithStatusZeroAtOnce)
{
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        StartSaver({"-window-id", WindowId()});
        ExpectTheLogoMovingInTheWindow();
        Clock::time_point sent = Clock::now();
        ASSERT_EQ(kill(m_saver->Pid(), signal), 0);
        EXPECT_EQ(m_saver->WaitForExit(std::chrono::milliseconds(100)), 0) << "signal " << signal;
        EXPECT_LT(Clock::now() - sent, std::chrono::milliseconds(100)) << "signal " << signal;
    }
}

// SIGTERM one every 0.1 ms from the moment the program holds the signals
// (before its constructors and main; only the loader comes first) to its
// end: whether it meets the start-up, the run or the tear-down, the program
// ends with its own status.
TEST_F(HackOnXvfbTest, AStormOfSigtermFromTheStartEndsItWithStatusZeroEveryTime)
{
    for (int run = 0; run < 20; ++run) {
        StartSaver({"-window-id", WindowId()});
        ASSERT_TRUE(m_saver->WaitUntilItBlocks(SIGTERM, kPatience));
        EXPECT_EQ(m_saver->EndUnderSignalStorm(SIGTERM, std::chrono::microseconds(100), std::chrono::seconds(5)), 0)
            << "run " << run;
    }
    for (int run = 0; run < 5; ++run) {
        StartSaver({"-window-id", WindowId()});
        ExpectTheLogoMovingInTheWindow();
        EXPECT_EQ(m_saver->EndUnderSignalStorm(SIGTERM, std::chrono::microseconds(100), std::chrono::seconds(5)), 0)
            << "run " << run << " with the logo shown";
    }
}

// xsecurelock's reset: the walk starts again where it began, on a cleared
// window, in the same process; the locker sees no end and starts nothing.
TEST_F(HackOnXvfbTest, SigusrOneStartsTheWalkAgainWithoutEnding)
{
    // With one frame a second the start position stays long enough to be seen.
    // A trace shows that the window is cleared as well.
    StartSaver({"-window-id", WindowId(), "-frame-rate", "1", "-trace"});
    Region start;
    ASSERT_TRUE(xtest::WaitUntil(
        [&] {
            const xtest::Geometry g = Area();
            start = Look(m_x->Grab(), g);
            return start.ink > 100 && start.white < long(g.width) * g.height / 20;  // on black, not xlogo's white
        },
        kPatience));
    Region later;
    ASSERT_TRUE(xtest::WaitUntil([&] { return !(later = Look(m_x->Grab(), Area())).SameBox(start); }, kPatience));
    const pid_t pid = m_saver->Pid();

    ASSERT_EQ(kill(pid, SIGUSR1), 0);
    Region again;
    EXPECT_TRUE(xtest::WaitUntil([&] { return (again = Look(m_x->Grab(), Area())).SameBox(start); }, kPatience))
        << "the window shows the start picture alone again: from " << start.left << "," << start.top << " "
        << start.right << "," << start.bottom << " it went to " << later.left << "," << later.top << " "
        << later.right << "," << later.bottom << " and is now at " << again.left << "," << again.top << " "
        << again.right << "," << again.bottom;
    EXPECT_TRUE(m_saver->Running()) << "the same process goes on";
    EXPECT_EQ(testing_support::ReadFile("/proc/" + std::to_string(pid) + "/comm"), "quirlo\n")
        << "under its own name, as ps and pgrep show it";

    ASSERT_EQ(kill(pid, SIGUSR1), 0);  // and a second time, as every reset of a lock
    EXPECT_FALSE(m_saver->WaitForExit(std::chrono::milliseconds(300)));
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    EXPECT_EQ(m_saver->WaitForExit(kPatience), 0);
}

TEST_F(HackOnXvfbTest, ItEndsWhenTheWindowGoes)
{
    StartSaver({"-window-id", WindowId()});
    ExpectTheLogoMovingInTheWindow();
    m_logo.reset();  // xlogo is killed; its windows go with its connection
    EXPECT_EQ(m_saver->WaitForExit(std::chrono::seconds(1)), 0);
}

TEST_F(HackOnXvfbTest, LosingTheDisplayEndsItAtOnceWithOneLineAndStatus1)
{
    StartSaver({"-window-id", WindowId()});
    ExpectTheLogoMovingInTheWindow();
    m_x->KillServer();
    EXPECT_EQ(m_saver->WaitForExit(std::chrono::seconds(1)), 1) << "still running a second after the display went";
    EXPECT_EQ(testing_support::ReadFile(m_dir / "saver.log"), "quirlo: lost the display\n");
}

TEST_F(HackOnXvfbTest, InputIsTheDaemonsAndEndsNothing)
{
    StartSaver({"-window-id", WindowId()});
    ExpectTheLogoMovingInTheWindow();
    xtest::Geometry g = Area();
    ASSERT_TRUE(m_x->Xdotool({"mousemove", std::to_string(g.x + 10), std::to_string(g.y + 10)}));
    ASSERT_TRUE(m_x->Xdotool({"mousemove", std::to_string(g.x + 200), std::to_string(g.y + 150)}));
    ASSERT_TRUE(m_x->Xdotool({"click", "1"}));
    ASSERT_TRUE(m_x->Xdotool({"key", "a"}));
    EXPECT_FALSE(m_saver->WaitForExit(kIgnoredFor)) << "input ended the hack";
    EXPECT_TRUE(m_x->CursorVisible()) << "the pointer is the daemon's to hide";
}

TEST_F(HackOnXvfbTest, TheSaverFollowsTheWindowsNewSize)
{
    StartSaver({"-window-id", WindowId(), "-speed-x", "40", "-speed-y", "30", "-frame-rate", "50"});
    ExpectTheLogoMovingInTheWindow();
    ASSERT_TRUE(m_x->Xdotool({"windowsize", std::to_string(m_top), "700", "540"}));
    ASSERT_TRUE(xtest::WaitUntil([&] { return Area().width == 700 && Area().height == 540; }, kPatience));
    // Somewhere in the new part the logo shows up, and no xlogo shows through.
    xtest::Geometry grown = Area();
    xtest::Geometry outside{grown.x + 320, grown.y, 700 - 320, 540};
    EXPECT_TRUE(xtest::WaitUntil([&] { return Look(m_x->Grab(), outside).ink > 100; }, kPatience))
        << "the logo stays in the old size";
    EXPECT_TRUE(xtest::WaitUntil(
        [&] { return Look(m_x->Grab(), grown).white < long(grown.width) * grown.height / 20; }, kPatience))
        << "xlogo shows through";
}

namespace {

// The most memory the process has held, in MiB.
long PeakMiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6)) / 1024;
    return -1;
}

}  // namespace

// A window resized again and again, between one pixel and 4000 x 4000, is
// followed once it holds still: the storm makes no surface of every size
// (one of 4000 x 4000 alone would take 61 MiB), and the size it ends at is
// followed.
TEST_F(HackOnXvfbTest, AStormOfResizesIsFollowedOnceItEnds)
{
    StartSaver({"-window-id", WindowId(), "-speed-x", "40", "-speed-y", "30", "-frame-rate", "50"});
    ExpectTheLogoMovingInTheWindow();
    const long before = PeakMiB(m_saver->Pid());
    // xlogo gives its child, the saver's window, every size of its own.
    for (int i = 0; i < 40; ++i) {
        m_x->ResizeWindow(m_top, i % 2 ? 4000 : 1, i % 2 ? 4000 : 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    EXPECT_LT(PeakMiB(m_saver->Pid()), before + 30) << "the storm's sizes were followed one by one";
    m_x->ResizeWindow(m_top, 600, 500);
    ASSERT_TRUE(xtest::WaitUntil([&] { return Area().width == 600 && Area().height == 500; }, kPatience));
    xtest::Geometry last = Area();
    xtest::Geometry newPart{last.x + 320, last.y, 600 - 320, 500};
    EXPECT_TRUE(xtest::WaitUntil([&] { return Look(m_x->Grab(), newPart).ink > 100; }, kPatience))
        << "the size the storm ended at is not followed";
    EXPECT_TRUE(xtest::WaitUntil(
        [&] { return Look(m_x->Grab(), last).white < long(last.width) * last.height / 20; }, kPatience))
        << "xlogo shows through where the saver has not followed the size";
    EXPECT_TRUE(m_saver->Running());
}

TEST_F(HackOnXvfbTest, AMissingWindowIsSaidAndEndsWithStatus1)
{
    StartSaver({"-window-id", "0x7ffffff"});
    EXPECT_EQ(m_saver->WaitForExit(kPatience), 1);
    EXPECT_EQ(testing_support::ReadFile(m_dir / "saver.log"), "quirlo: there is no window 0x7ffffff on the display\n");
}

TEST_F(HackOnXvfbTest, AnInputOnlyWindowIsRefusedWithStatus1)
{
    char id[32];
    std::snprintf(id, sizeof id, "0x%lx", m_x->MakeInputOnlyWindow());
    StartSaver({"-window-id", id});
    EXPECT_EQ(m_saver->WaitForExit(kPatience), 1);
    EXPECT_EQ(testing_support::ReadFile(m_dir / "saver.log"),
              std::string("quirlo: the window ") + id + " takes input only and shows no pixels\n");
}

TEST_F(HackOnXvfbTest, AValueOutOfRangeIsOneLineAndStatus2)
{
    StartSaver({"-window-id", WindowId(), "-speed-y", "0"});
    EXPECT_EQ(m_saver->WaitForExit(kPatience), 2);
    EXPECT_EQ(testing_support::ReadFile(m_dir / "saver.log"),
              "quirlo: -speed-y takes a number from 1 to 100, not '0'\n");
}
