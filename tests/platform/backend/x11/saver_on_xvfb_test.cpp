// The saver as a user runs it on a desktop: the built program with "/s" on a
// virtual X display, with no settings of its own.
#include <gtest/gtest.h>
#include <pwd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <thread>

#include "tests/support/skips.h"
#include "tests/support/temp_dir.h"
#include "tests/support/x11/xvfb_session.h"
#include "tests/support/x11/xvfb_test.h"

namespace {

using xtest::ChildProcess;
using xtest::Ink;
using xtest::InkOf;
using xtest::XvfbSession;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr auto kPatience = std::chrono::seconds(5);
// Long enough for the saver to have reacted to input it should ignore.
constexpr auto kIgnoredFor = std::chrono::milliseconds(500);

class SaverOnXvfbTest : public xtest::XvfbTest {
protected:
    SaverOnXvfbTest() : XvfbTest(kWidth, kHeight, {{"xdotool", "xdotool"}}) {}

    void SetUp() override
    {
        XvfbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        PrepareDesktop();
        if (IsSkipped() || HasFatalFailure()) return;
        StartSaver();
        ASSERT_TRUE(m_saver->Started());
        ASSERT_TRUE(xtest::WaitUntil([&] { return CoversTheScreen(); }, kPatience))
            << "no full-screen window appeared; the saver said: " << testing_support::ReadFile(m_config / "saver.log");
        // Drawn once the first paint is on the screen.
        ASSERT_TRUE(xtest::WaitUntil([&] { return InkOf(m_x->Grab()).count > 0; }, kPatience));
    }

    void TearDown() override
    {
        m_saver.reset();  // killed if a test left it running
        m_x.reset();
    }

    // What runs on the display before the saver starts.
    virtual void PrepareDesktop() {}

    void StartSaver()
    {
        m_saver = std::make_unique<ChildProcess>(
            std::vector<std::string>{QUIRLO_PROGRAM, "/s"},
            std::map<std::string, std::string>{
                {"DISPLAY", m_x->DisplayName()}, {"XDG_CONFIG_HOME", m_config.path()}, {"SDL_VIDEODRIVER", ""}},
            m_config / "saver.log");
    }

    bool CoversTheScreen() const
    {
        // The top-most window covers all of it (a window manager's own may lie below).
        std::vector<xtest::XWindow> windows = m_x->MappedWindows();
        if (windows.empty()) return false;
        xtest::Geometry g = m_x->GeometryOf(windows.back());
        return g.x == 0 && g.y == 0 && g.width == kWidth && g.height == kHeight;
    }

    std::optional<int> ExitWithin(std::chrono::milliseconds time) { return m_saver->WaitForExit(time); }

    testing_support::TempDir m_config;
    std::unique_ptr<ChildProcess> m_saver;
};

TEST_F(SaverOnXvfbTest, ShowsTheMovingLogoOnABlackScreenWithoutACursor)
{
    Ink first = InkOf(m_x->Grab());
    // The bulk of the screen is black; the logo covers a small part of it.
    EXPECT_GT(first.count, 100);
    EXPECT_LT(first.BoxArea(), long(kWidth) * kHeight / 10);
    EXPECT_LE(first.count, first.BoxArea());

    Ink later;
    EXPECT_TRUE(xtest::WaitUntil([&] { return !(later = InkOf(m_x->Grab())).SameBox(first); }, kPatience))
        << "the logo did not move";
    EXPECT_GT(later.count, 100);
    EXPECT_LT(later.BoxArea(), long(kWidth) * kHeight / 10);
    EXPECT_FALSE(m_x->CursorVisible());
    EXPECT_TRUE(m_saver->Running());
}

TEST_F(SaverOnXvfbTest, AKeyEndsItWithStatusZero)
{
    ASSERT_TRUE(m_x->Xdotool({"key", "a"}));
    EXPECT_EQ(ExitWithin(kPatience), 0);
}

// As the desktop's lockers send them: xss-lock ends its locker with SIGTERM.
TEST_F(SaverOnXvfbTest, EndSignalsEndItWithStatusZeroAsAKeyDoes)
{
    EXPECT_EQ(m_saver->EndUnderSignalStorm(SIGTERM, std::chrono::microseconds(100), kPatience), 0);
    for (int signal : {SIGINT, SIGHUP, SIGTERM}) {
        StartSaver();
        ASSERT_TRUE(m_saver->WaitUntilItBlocks(signal, kPatience));
        ASSERT_EQ(kill(m_saver->Pid(), signal), 0);
        EXPECT_EQ(ExitWithin(kPatience), 0) << "signal " << signal;
    }
    for (int run = 0; run < 10; ++run) {
        StartSaver();
        ASSERT_TRUE(m_saver->WaitUntilItBlocks(SIGTERM, kPatience));
        EXPECT_EQ(m_saver->EndUnderSignalStorm(SIGTERM, std::chrono::microseconds(100), kPatience), 0)
            << "a storm from the start, run " << run;
    }
}

// A tooltip, a menu or a notification mapped after the saver covered the
// screen, or raised again later, is covered again. (How soon is a figure of
// bench/hosts/hosts.sh: within a few milliseconds, where the limit here only
// keeps a loaded machine from failing the test.)
void ExpectPopupsCoveredAgain(xtest::XvfbSession& x, ChildProcess& saverProcess)
{
    const xtest::XWindow saver = x.TopMostWindow();
    ASSERT_NE(saver, 0u);
    constexpr std::uint32_t kPopupColor = 0x12AB34;
    auto popupShows = [&] {
        const xtest::Screenshot shot = x.Grab();
        return shot.At(150, 120) == kPopupColor || shot.At(299, 199) == kPopupColor;
    };
    const xtest::XWindow popup = x.MakePopup(100, 100, 200, 100, kPopupColor);
    for (int round = 0; round < 3; ++round) {
        EXPECT_TRUE(xtest::WaitUntil([&] { return x.TopMostWindow() == saver; }, kPatience))
            << "round " << round << ": the popup stays above the saver";
        // A compositor may show the new order a frame later.
        EXPECT_TRUE(xtest::WaitUntil([&] { return !popupShows(); }, kPatience)) << "round " << round;
        x.RaiseWindow(popup);
    }
    EXPECT_TRUE(saverProcess.Running());
}

TEST_F(SaverOnXvfbTest, AWindowMappedOrRaisedAboveItLaterIsCoveredAgain)
{
    ExpectPopupsCoveredAgain(*m_x, *m_saver);
}

// The same under a window manager with a compositor, as a desktop runs.
class SaverUnderCompositorTest : public SaverOnXvfbTest {
protected:
    void PrepareDesktop() override
    {
        std::string why;
        if (!m_x->StartWindowManager("openbox", &why)) QUIRLO_SKIP_MISSING(why);
        const std::string picom = xtest::FindProgram("picom");
        if (picom.empty()) QUIRLO_SKIP_MISSING("picom is not installed (Debian package picom)");
        m_compositor = std::make_unique<ChildProcess>(
            std::vector<std::string>{picom, "--backend", "xrender"},
            std::map<std::string, std::string>{{"DISPLAY", m_x->DisplayName()}}, m_config / "picom.log");
        ASSERT_TRUE(m_compositor->Started());
        // Redirected once the compositor has claimed the screen's selection.
        ASSERT_TRUE(xtest::WaitUntil([&] { return m_x->SelectionOwned("_NET_WM_CM_S0"); }, kPatience))
            << testing_support::ReadFile(m_config / "picom.log");
    }

    std::unique_ptr<ChildProcess> m_compositor;
};

TEST_F(SaverUnderCompositorTest, AWindowMappedOrRaisedAboveItLaterIsCoveredAgain)
{
    ExpectPopupsCoveredAgain(*m_x, *m_saver);
}

TEST_F(SaverOnXvfbTest, AButtonEndsItAfterNudgingTheCursor)
{
    auto [x, y] = m_x->PointerPosition();
    ASSERT_TRUE(m_x->Xdotool({"click", "1"}));
    EXPECT_EQ(ExitWithin(kPatience), 0);
    // One pixel right and one up of where it was clicked.
    EXPECT_EQ(m_x->PointerPosition(), std::pair(x + 1, y - 1));
}

// The window appears under the cursor and is told so, as on the platform the
// saver was written for: that is its first move, recorded where the cursor is.
TEST_F(SaverOnXvfbTest, AfterTheFirstMoveOnlyMoreThanThreePixelsEndIt)
{
    auto [x, y] = m_x->PointerPosition();
    ASSERT_TRUE(m_x->Xdotool({"mousemove", std::to_string(x + 2), std::to_string(y + 1)}));
    EXPECT_FALSE(ExitWithin(kIgnoredFor)) << "three pixels away ended it";
    ASSERT_TRUE(m_x->Xdotool({"mousemove", std::to_string(x + 2), std::to_string(y + 2)}));
    EXPECT_EQ(ExitWithin(kPatience), 0);
}

TEST_F(SaverOnXvfbTest, AMouseMoveEndsItWithStatusZero)
{
    ASSERT_TRUE(m_x->Xdotool({"mousemove", "100", "100"}));
    EXPECT_EQ(ExitWithin(kPatience), 0);
}

// The saver holds the pointer: a window of another program over it (none of
// ours keeps a topmost window above windows mapped later when no window
// manager runs) does not take the cursor's moves from it.
TEST_F(SaverOnXvfbTest, MovingTheCursorOverAnotherProgramsWindowStillEndsIt)
{
    m_x->MakeForeignWindow(kWidth - 60, kHeight - 60);
    ASSERT_TRUE(m_x->Xdotool({"mousemove", std::to_string(kWidth - 40), std::to_string(kHeight - 40)}));
    EXPECT_EQ(ExitWithin(kPatience), 0) << testing_support::ReadFile(m_config / "saver.log");
}

// The saver holds the keyboard: another window activated while it runs (a
// program raising itself, a user's hotkey) gets no key the user types.
TEST_F(SaverOnXvfbTest, AWindowActivatedWhileItRunsGetsNoKeysAndAKeyStillEndsIt)
{
    EXPECT_TRUE(m_x->KeyboardHeldByAnother());
    xtest::XWindow other = m_x->MakeForeignWindow(kWidth - 60, kHeight - 60);
    m_x->Focus(other);
    // The cursor has not moved, so losing the focus is no reason to end.
    EXPECT_FALSE(ExitWithin(kIgnoredFor)) << testing_support::ReadFile(m_config / "saver.log");
    EXPECT_EQ(m_x->FocusWindow(), other);
    ASSERT_TRUE(m_x->Xdotool({"key", "a"}));
    EXPECT_EQ(ExitWithin(kPatience), 0);
    EXPECT_EQ(m_x->KeyPressesReaching(other), 0);
    // The grab ended with the saver.
    EXPECT_FALSE(m_x->KeyboardHeldByAnother());
}

TEST_F(SaverOnXvfbTest, LosingTheDisplayEndsItAtOnceWithOneLineAndAFailure)
{
    m_x->KillServer();
    std::optional<int> status = ExitWithin(std::chrono::seconds(1));
    ASSERT_TRUE(status.has_value()) << "still running a second after the display went";
    EXPECT_NE(*status, 0);
    std::string said = testing_support::ReadFile(m_config / "saver.log");
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_EQ(said.rfind("quirlo: ", 0), 0u) << said;
}

struct RefusedGrab {
    const char* name;
    std::chrono::milliseconds heldFor;
    bool saverGetsIt;  // whether the saver holds the keyboard in the end
};

class RefusedGrabTest : public testing::TestWithParam<RefusedGrab> {};

// Another program holds the keyboard as the saver starts: the saver tries
// again for a moment, and runs without the grab once the moment is over.
TEST_P(RefusedGrabTest, TheSaverTriesAgainForAMomentThenRunsWithoutTheGrab)
{
    const RefusedGrab& c = GetParam();
    std::string why;
    std::unique_ptr<XvfbSession> x = XvfbSession::Start(kWidth, kHeight, &why);
    if (!x) QUIRLO_SKIP_MISSING("no virtual X display here: ", why);
    testing_support::TempDir config;
    ASSERT_TRUE(x->HoldKeyboard());
    ChildProcess saver({QUIRLO_PROGRAM, "/s"},
                       {{"DISPLAY", x->DisplayName()}, {"XDG_CONFIG_HOME", config.path()}, {"SDL_VIDEODRIVER", ""}},
                       config / "saver.log");
    ASSERT_TRUE(saver.Started());
    ASSERT_TRUE(xtest::WaitUntil([&] { return x->MappedWindows().size() == 1; }, kPatience));
    std::this_thread::sleep_for(c.heldFor);
    x->LetGoOfKeyboard();
    // Long past the moment the saver keeps trying.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_TRUE(saver.Running()) << testing_support::ReadFile(config / "saver.log");
    EXPECT_EQ(x->KeyboardHeldByAnother(), c.saverGetsIt);
}

INSTANTIATE_TEST_SUITE_P(
    Grabs, RefusedGrabTest,
    testing::Values(RefusedGrab{.name = "briefly", .heldFor = std::chrono::milliseconds(300), .saverGetsIt = true},
                    RefusedGrab{.name = "for_long", .heldFor = std::chrono::milliseconds(2500), .saverGetsIt = false}),
    [](const testing::TestParamInfo<RefusedGrab>& info) { return std::string(info.param.name); });

TEST(ConfigurationOnXvfbTest, LosingTheDisplayUnderTheDialogLeavesTheSettingsAsTheyWere)
{
    std::string why;
    std::unique_ptr<XvfbSession> x = XvfbSession::Start(kWidth, kHeight, &why);
    if (!x) QUIRLO_SKIP_MISSING("no virtual X display here: ", why);
    if (xtest::FindProgram("xdotool").empty()) QUIRLO_SKIP_MISSING("xdotool is not installed (Debian package xdotool)");
    testing_support::TempDir config;
    const std::string settings = "[Quirlo2]\nx Speed=7\n; the user's own remark\n";
    std::filesystem::create_directories(config / "quirlo");
    testing_support::WriteFile(config / "quirlo/quirlo.INI", settings);
    ChildProcess dialog({QUIRLO_PROGRAM, "/c"},
                        {{"DISPLAY", x->DisplayName()}, {"XDG_CONFIG_HOME", config.path()}, {"SDL_VIDEODRIVER", ""}},
                        config / "dialog.log");
    ASSERT_TRUE(dialog.Started());
    ASSERT_TRUE(xtest::WaitUntil([&] { return x->FindByTitle("Konfiguration einstellen") != 0; }, kPatience));
    // A change the user has not confirmed yet.
    ASSERT_TRUE(x->Xdotool({"key", "9"}));
    std::this_thread::sleep_for(kIgnoredFor);

    x->KillServer();
    std::optional<int> status = dialog.WaitForExit(std::chrono::seconds(1));
    ASSERT_TRUE(status.has_value()) << "still running a second after the display went";
    EXPECT_NE(*status, 0);
    std::string said = testing_support::ReadFile(config / "dialog.log");
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_EQ(testing_support::ReadFile(config / "quirlo/quirlo.INI"), settings);
}

// On a bare X session without a session bus, libdbus would start
// dbus-launch for SDL, which stays behind owning its selection on the
// display; nothing is started, and the dialog ends as it should.
TEST(ConfigurationOnXvfbTest, WithoutASessionBusNoBusIsStartedForTheDialog)
{
    std::string why;
    std::unique_ptr<XvfbSession> x = XvfbSession::Start(kWidth, kHeight, &why);
    if (!x) QUIRLO_SKIP_MISSING("no virtual X display here: ", why);
    // Without dbus-launch no bus could start whatever the program did.
    if (xtest::FindProgram("dbus-launch").empty())
        QUIRLO_SKIP_MISSING("dbus-launch is missing (Debian package dbus-x11)");
    // The selection is named by the machine's id, read where libdbus reads it.
    std::string machineId = testing_support::ReadFile("/var/lib/dbus/machine-id").substr(0, 32);
    if (machineId.size() != 32) machineId = testing_support::ReadFile("/etc/machine-id").substr(0, 32);
    ASSERT_EQ(machineId.size(), 32u) << "no machine id, so the bus's selection cannot be named";
    const passwd* user = getpwuid(geteuid());
    ASSERT_NE(user, nullptr);
    const std::string busSelection = "_DBUS_SESSION_BUS_SELECTION_" + std::string(user->pw_name) + "_" + machineId;
    testing_support::TempDir config;
    ChildProcess dialog({QUIRLO_PROGRAM, "/c"},
                        {{"DISPLAY", x->DisplayName()},
                         {"XDG_CONFIG_HOME", config.path()},
                         {"SDL_VIDEODRIVER", ""},
                         {"DBUS_SESSION_BUS_ADDRESS", ""}},
                        config / "dialog.log");
    ASSERT_TRUE(dialog.Started());
    ASSERT_TRUE(xtest::WaitUntil([&] { return x->FindByTitle("Konfiguration einstellen") != 0; }, kPatience))
        << testing_support::ReadFile(config / "dialog.log");
    EXPECT_FALSE(x->SelectionOwned(busSelection.c_str())) << "a session bus was started for the dialog";
    ASSERT_EQ(kill(dialog.Pid(), SIGTERM), 0);
    EXPECT_EQ(dialog.WaitForExit(kPatience), 0) << testing_support::ReadFile(config / "dialog.log");
    EXPECT_FALSE(x->SelectionOwned(busSelection.c_str())) << "a session bus outlives the dialog";
}

// The clear interval's label is "&Löschen": Alt+L reaches its field on a
// German keyboard, where the Ö key sits beside it, and what is typed there is saved.
TEST(ConfigurationOnXvfbTest, OnAGermanKeyboardAltLReachesTheClearIntervalField)
{
    std::string why;
    std::unique_ptr<XvfbSession> x = XvfbSession::Start(kWidth, kHeight, &why);
    if (!x) QUIRLO_SKIP_MISSING("no virtual X display here: ", why);
    if (xtest::FindProgram("xdotool").empty()) QUIRLO_SKIP_MISSING("xdotool is not installed (Debian package xdotool)");
    if (xtest::FindProgram("setxkbmap").empty())
        QUIRLO_SKIP_MISSING("setxkbmap is not installed (Debian x11-xkb-utils)");
    ASSERT_TRUE(x->RunClient({"setxkbmap", "de"}));
    testing_support::TempDir config;
    ChildProcess dialog({QUIRLO_PROGRAM, "/c"},
                        {{"DISPLAY", x->DisplayName()}, {"XDG_CONFIG_HOME", config.path()}, {"SDL_VIDEODRIVER", ""}},
                        config / "dialog.log");
    ASSERT_TRUE(dialog.Started());
    ASSERT_TRUE(xtest::WaitUntil([&] { return x->FindByTitle("Konfiguration einstellen") != 0; }, kPatience));
    std::this_thread::sleep_for(kIgnoredFor);
    // Alt+Ö names no control: it types nothing into the focused field.
    ASSERT_TRUE(x->Xdotool({"key", "alt+odiaeresis", "alt+l", "7", "Return"}));
    EXPECT_EQ(dialog.WaitForExit(kPatience), 0) << testing_support::ReadFile(config / "dialog.log");
    std::string saved = testing_support::ReadFile(config / "quirlo/quirlo.INI");
    EXPECT_NE(saved.find("Delete=7\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("x Speed=20\n"), std::string::npos) << saved;
}

TEST(ShallowDisplayTest, AnEightBitDisplayIsRefusedInOneLineWithStatusOne)
{
    std::string why;
    std::unique_ptr<XvfbSession> x = XvfbSession::Start(640, 480, &why, 8);
    if (!x) QUIRLO_SKIP_MISSING("no virtual X display of 8 bits here: ", why);
    testing_support::TempDir scratch;
    ChildProcess saver({QUIRLO_PROGRAM, "/s"},
                       {{"DISPLAY", x->DisplayName()}, {"XDG_CONFIG_HOME", scratch.path()}, {"SDL_VIDEODRIVER", ""}},
                       scratch / "saver.log");
    ASSERT_TRUE(saver.Started());
    EXPECT_EQ(saver.WaitForExit(kPatience), 1);
    std::string said = testing_support::ReadFile(scratch / "saver.log");
    EXPECT_NE(said.find("15 bits"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_TRUE(x->MappedWindows().empty());
}

// The saver started on the display: its logo shows, small on black, and moves.
std::unique_ptr<ChildProcess> StartTheMovingLogo(const XvfbSession& x, const testing_support::TempDir& scratch)
{
    auto saver = std::make_unique<ChildProcess>(
        std::vector<std::string>{QUIRLO_PROGRAM, "/s"},
        std::map<std::string, std::string>{{"DISPLAY", x.DisplayName()}, {"XDG_CONFIG_HOME", scratch.path()}},
        scratch / "saver.log");
    EXPECT_TRUE(saver->Started());
    Ink first;
    EXPECT_TRUE(xtest::WaitUntil([&] { return (first = InkOf(x.Grab())).count > 100; }, kPatience))
        << testing_support::ReadFile(scratch / "saver.log");
    EXPECT_LT(first.BoxArea(), long(kWidth) * kHeight / 10);
    Ink later;
    EXPECT_TRUE(xtest::WaitUntil([&] { return !(later = InkOf(x.Grab())).SameBox(first); }, kPatience))
        << "the logo did not move";
    return saver;
}

// At depth 16 the pixels are converted on their way to the server: the
// logo still shows on black, and moves.
TEST(SixteenBitDisplayTest, ShowsTheMovingLogoOnBlack)
{
    std::string why;
    std::unique_ptr<XvfbSession> x = XvfbSession::Start(kWidth, kHeight, &why, 16);
    if (!x) QUIRLO_SKIP_MISSING("no virtual X display of 16 bits here: ", why);
    testing_support::TempDir scratch;
    std::unique_ptr<ChildProcess> saver = StartTheMovingLogo(*x, scratch);
    EXPECT_TRUE(saver->Running()) << testing_support::ReadFile(scratch / "saver.log");
}

// A server without RandR names no monitors: its one screen is covered.
TEST(WithoutRandrTest, TheWholeScreenIsOneMonitorWithTheMovingLogo)
{
    std::string why;
    std::unique_ptr<XvfbSession> x = XvfbSession::Start(kWidth, kHeight, &why, 24, {"-extension", "RANDR"});
    if (!x) QUIRLO_SKIP_MISSING("no virtual X display without RandR here: ", why);
    testing_support::TempDir scratch;
    std::unique_ptr<ChildProcess> saver = StartTheMovingLogo(*x, scratch);
    bool bCovered = false;
    EXPECT_TRUE(xtest::WaitUntil(
        [&] {
            for (xtest::XWindow window : x->MappedWindows()) {
                const xtest::Geometry g = x->GeometryOf(window);
                bCovered = bCovered || (g.x == 0 && g.y == 0 && g.width == kWidth && g.height == kHeight);
            }
            return bCovered;
        },
        kPatience))
        << "no window of the saver covers the screen";
    EXPECT_TRUE(saver->Running()) << testing_support::ReadFile(scratch / "saver.log");
}

// What the saver's logo looks like on a screen: the size of its ink, the
// most frequent over a few looks (a look can fall between the rectangles of
// one frame), and the steps its left edge makes.
struct LogoSighting {
    int width = 0;
    int height = 0;
    std::vector<int> lefts;
};

LogoSighting WatchLogo(const XvfbSession& x)
{
    std::map<std::pair<int, int>, int> sizes;
    LogoSighting sighting;
    for (int look = 0; look < 12; ++look) {
        const Ink ink = InkOf(x.Grab());
        if (ink.count > 0) {
            ++sizes[{ink.right - ink.left, ink.bottom - ink.top}];
            if (sighting.lefts.empty() || sighting.lefts.back() != ink.left) sighting.lefts.push_back(ink.left);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
    int most = 0;
    for (const auto& [size, count] : sizes)
        if (count > most) {
            most = count;
            sighting.width = size.first;
            sighting.height = size.second;
        }
    return sighting;
}

// With a scale of 2 (asked on the command line, or the desktop's 192 dpi)
// the logo shows at twice its size and moves by twice the device pixels.
TEST(ScaledSaverTest, ShowsTheLogoTwiceAsLargeMovingInDoubleSteps)
{
    std::string why;
    std::unique_ptr<XvfbSession> x = XvfbSession::Start(kWidth, kHeight, &why);
    if (!x) QUIRLO_SKIP_MISSING("no virtual X display here: ", why);
    if (xtest::FindProgram("xrdb").empty())
        QUIRLO_SKIP_MISSING("xrdb is not installed (Debian package x11-xserver-utils)");
    testing_support::TempDir scratch;
    auto watch = [&](const std::vector<std::string>& argv) {
        ChildProcess saver(argv,
                           {{"DISPLAY", x->DisplayName()}, {"XDG_CONFIG_HOME", scratch.path()}, {"GDK_SCALE", ""}},
                           scratch / "saver.log");
        EXPECT_TRUE(saver.Started());
        EXPECT_TRUE(xtest::WaitUntil([&] { return InkOf(x->Grab()).count > 100; }, kPatience))
            << testing_support::ReadFile(scratch / "saver.log");
        return WatchLogo(*x);
    };
    const LogoSighting plain = watch({QUIRLO_PROGRAM, "/s"});
    ASSERT_GT(plain.width, 0);
    const LogoSighting asked = watch({QUIRLO_PROGRAM, "-scale", "2", "/s"});
    testing_support::WriteFile(scratch / "resources", std::string("Xft.dpi:\t192\n"));
    ASSERT_TRUE(x->RunClient({"xrdb", "-nocpp", "-merge", scratch / "resources"}));
    const LogoSighting desktop = watch({QUIRLO_PROGRAM, "/s"});
    for (const LogoSighting* scaled : {&asked, &desktop}) {
        SCOPED_TRACE(scaled == &asked ? "-scale 2" : "Xft.dpi 192");
        EXPECT_EQ(scaled->width, 2 * plain.width);
        EXPECT_EQ(scaled->height, 2 * plain.height);
        ASSERT_GE(scaled->lefts.size(), 2u) << "the logo did not move";
        for (std::size_t i = 1; i < scaled->lefts.size(); ++i)
            EXPECT_EQ((scaled->lefts[i] - scaled->lefts[0]) % 40, 0)
                << "steps of 20 of USER's pixels are 40 device pixels";
    }
}

TEST(SaverWithoutDisplayTest, SaysSoInOneLineAndEndsWithStatusOne)
{
    testing_support::TempDir scratch;
    ChildProcess saver(
        {QUIRLO_PROGRAM, "/s"},
        {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}, {"XDG_CONFIG_HOME", scratch.path()}},
        scratch / "saver.log");
    ASSERT_TRUE(saver.Started());
    EXPECT_EQ(saver.WaitForExit(kPatience), 1);
    std::string said = testing_support::ReadFile(scratch / "saver.log");
    EXPECT_EQ(said.rfind("quirlo: cannot open a display: ", 0), 0u) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

}  // namespace
