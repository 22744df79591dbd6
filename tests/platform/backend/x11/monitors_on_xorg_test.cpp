// The saver and its dialogs on a desktop of two monitors: a real X server over
// the dummy video driver, whose RandR outputs make the monitors (Xvfb has one).
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/skips.h"
#include "tests/support/temp_dir.h"
#include "tests/support/x11/xvfb_session.h"

namespace {

using xtest::ChildProcess;
using xtest::XvfbSession;

constexpr auto kPatience = std::chrono::seconds(5);
// Time for the logo to travel from the middle of the screen to the far
// monitor at its slowest.
constexpr auto kTravel = std::chrono::seconds(30);

constexpr char kDummyConfig[] = R"(Section "ServerFlags"
  Option "AutoAddDevices" "false"
EndSection
Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 256000
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 5.0-1000.0
  VertRefresh 5.0-200.0
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Virtual 4096 2048
  EndSubSection
EndSection
)";

struct Area {
    int left, top, right, bottom;
};

// The first monitor at 1024x768, the second at 800x600 to its right: the
// screen is 1824x768, and below the second monitor lies a part no monitor shows.
constexpr Area kFirst{0, 0, 1024, 768};
constexpr Area kSecond{1024, 0, 1824, 600};
constexpr std::uint32_t kRed = 0xFF0000;

long CountPixels(const xtest::Screenshot& shot, const Area& area, const std::function<bool(std::uint32_t)>& which)
{
    long count = 0;
    for (int y = area.top; y < std::min(area.bottom, shot.height); ++y)
        for (int x = area.left; x < std::min(area.right, shot.width); ++x)
            count += which(shot.At(x, y)) ? 1 : 0;
    return count;
}

bool IsRed(std::uint32_t pixel)
{
    return pixel == kRed;
}

bool IsInk(std::uint32_t pixel)
{
    return pixel != 0 && pixel != kRed;
}

class MonitorsOnXorgTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (xtest::FindProgram("xrandr").empty())
            QUIRLO_SKIP_MISSING("xrandr is not installed (Debian x11-xserver-utils)");
        if (xtest::FindProgram("xdotool").empty())
            QUIRLO_SKIP_MISSING("xdotool is not installed (Debian package xdotool)");
        testing_support::WriteFile(m_scratch / "xorg.conf", kDummyConfig);
        std::string why;
        m_x = XvfbSession::StartXorg(m_scratch / "xorg.conf", m_scratch / "xorg.log", &why);
        if (!m_x) QUIRLO_SKIP_MISSING("no X server with the dummy driver here: ", why);
        ASSERT_TRUE(m_x->RunClient({"xrandr", "--output", "DUMMY0", "--mode", "1024x768"}));
        ASSERT_TRUE(m_x->RunClient({"xsetroot", "-solid", "red"}));
    }

    void AddSecondMonitor()
    {
        ASSERT_TRUE(m_x->RunClient({"xrandr", "--addmode", "DUMMY1", "800x600"}));
        ASSERT_TRUE(m_x->RunClient({"xrandr", "--output", "DUMMY1", "--mode", "800x600", "--right-of", "DUMMY0"}));
        // A query makes the server look at its outputs again, as a desktop's
        // own tools do; until then a new client may be told the old layout.
        ASSERT_TRUE(m_x->RunClient({"xrandr", "--query"}));
    }

    std::unique_ptr<ChildProcess> Run(const std::string& command)
    {
        auto program = std::make_unique<ChildProcess>(
            std::vector<std::string>{QUIRLO_PROGRAM, command},
            std::map<std::string, std::string>{
                {"DISPLAY", m_x->DisplayName()}, {"XDG_CONFIG_HOME", m_scratch.path()}, {"SDL_VIDEODRIVER", ""}},
            m_scratch / "program.log");
        EXPECT_TRUE(program->Started());
        return program;
    }

    bool NoRedOnAnyMonitor(int monitors)
    {
        return xtest::WaitUntil(
            [&] {
                xtest::Screenshot shot = m_x->Grab();
                return CountPixels(shot, kFirst, IsRed) == 0 &&
                       (monitors < 2 || CountPixels(shot, kSecond, IsRed) == 0);
            },
            kPatience);
    }

    std::string Said() { return testing_support::ReadFile(m_scratch / "program.log"); }

    testing_support::TempDir m_scratch;
    std::unique_ptr<XvfbSession> m_x;
};

TEST_F(MonitorsOnXorgTest, TheSaverCoversEveryMonitorAndTheLogoTravelsToTheSecond)
{
    AddSecondMonitor();
    std::unique_ptr<ChildProcess> saver = Run("/s");
    EXPECT_TRUE(NoRedOnAnyMonitor(2)) << Said();
    // The screen is the bounding rectangle: one window on each monitor,
    // and the part no monitor shows is left as it was.
    EXPECT_EQ(m_x->MappedWindows().size(), 2u);
    EXPECT_GT(CountPixels(m_x->Grab(), Area{kSecond.left, kSecond.bottom, kSecond.right, 768}, IsRed), 0);
    EXPECT_TRUE(xtest::WaitUntil([&] { return CountPixels(m_x->Grab(), kSecond, IsInk) > 50; }, kTravel))
        << "the logo never reached the second monitor";
    EXPECT_TRUE(saver->Running()) << Said();
}

struct MonitorChange {
    const char* name;
    bool startWithTwo;
    std::vector<std::vector<std::string>> commands;
};

class MonitorChangeTest : public MonitorsOnXorgTest, public testing::WithParamInterface<MonitorChange> {};

TEST_P(MonitorChangeTest, AMonitorAddedOrRemovedWhileTheSaverRunsEndsItCleanly)
{
    const MonitorChange& change = GetParam();
    if (change.startWithTwo) {
        AddSecondMonitor();
    } else {
        ASSERT_TRUE(m_x->RunClient({"xrandr", "--addmode", "DUMMY1", "800x600"}));
    }
    std::unique_ptr<ChildProcess> saver = Run("/s");
    ASSERT_TRUE(NoRedOnAnyMonitor(change.startWithTwo ? 2 : 1)) << Said();
    EXPECT_FALSE(saver->WaitForExit(std::chrono::milliseconds(300))) << Said();

    for (const std::vector<std::string>& command : change.commands)
        ASSERT_TRUE(m_x->RunClient(command));
    EXPECT_EQ(saver->WaitForExit(kPatience), 0) << Said();
    EXPECT_EQ(Said(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Changes, MonitorChangeTest,
    testing::Values(
        MonitorChange{.name = "removed", .startWithTwo = true, .commands = {{"xrandr", "--output", "DUMMY1", "--off"}}},
        MonitorChange{.name = "added",
                      .startWithTwo = false,
                      .commands = {{"xrandr", "--output", "DUMMY1", "--mode", "800x600", "--right-of", "DUMMY0"}}}),
    [](const testing::TestParamInfo<MonitorChange>& info) { return std::string(info.param.name); });

TEST_F(MonitorsOnXorgTest, TheDialogOpensWhollyOnTheMonitorThatHoldsThePointer)
{
    AddSecondMonitor();
    ASSERT_TRUE(m_x->Xdotool({"mousemove", "1500", "300"}));
    std::unique_ptr<ChildProcess> dialog = Run("/c");
    xtest::XWindow window = 0;
    ASSERT_TRUE(
        xtest::WaitUntil([&] { return (window = m_x->FindByTitle("Konfiguration einstellen")) != 0; }, kPatience))
        << Said();
    xtest::Geometry g;
    ASSERT_TRUE(xtest::WaitUntil([&] { return (g = m_x->GeometryOf(window)).width > 0; }, kPatience));
    EXPECT_GE(g.x, kSecond.left);
    EXPECT_GE(g.y, kSecond.top);
    EXPECT_LE(g.x + g.width, kSecond.right);
    EXPECT_LE(g.y + g.height, kSecond.bottom);
}

}  // namespace
