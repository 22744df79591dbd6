// The application object: which mode a command line chooses, and what each mode starts.
#include "app/saver_app.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "platform/afx/app_main.h"
#include "platform/afx/app_run.h"
#include "platform/gdi/surface.h"
#include "platform/kernel/kernel.h"
#include "platform/user/entry.h"
#include "platform/user/session.h"
#include "res/program_resources.h"
#include "saver/motion.h"
#include "saver/saver_wnd.h"
#include "tests/saver/bmp_fixture.h"
#include "tests/support/headless_session.h"
#include "tests/support/temp_dir.h"

using Mode = CSaverApp::Mode;

namespace {

// Tests the application object at three depths. ModeFromCommandLine is checked as a plain
// function; InitInstance is called on a recording subclass, which shows whether the saver or the
// configuration was started and with which parent; and whole runs go through AfxRunApplication or
// AfxWinMain to check status, frames and released resources. The SaverApp fixture gives the tests
// that use it a configuration folder and current folder of their own, so they start from the
// default settings.
struct ModeCase {
    const char* commandLine;
    Mode mode;
};

void PrintTo(const ModeCase& c, std::ostream* out)
{
    *out << '"' << c.commandLine << '"';
}

class CommandLines : public ::testing::TestWithParam<ModeCase> {};

// The application with its configuration step recorded instead of run.
class CRecordingApp : public CSaverApp {
public:
    int m_nConfigured = 0;
    HWND m_hParent = nullptr;
    bool m_bParentGiven = false;

protected:
    // Replaces the step that would open the dialog, so a test gets control back at once and can
    // read what was asked for.
    void DoConfigure(CWnd* pParent) override
    {
        ++m_nConfigured;
        // Kept apart from the handle, so that a parent object with a null handle is not mistaken
        // for no parent.
        m_bParentGiven = pParent != nullptr;
        m_hParent = pParent ? pParent->m_hWnd : nullptr;
    }
};

class SaverApp : public ::testing::Test {
protected:
    // Each test runs in a process of its own (see process_per_test_main.cpp),
    // so it starts, as a run of the program does, with no mouse seen yet.
    testing_support::TempDir m_dir;
    // Without a profile in this folder the settings fall back to their defaults: speeds 20 and 10,
    // 16 frames a second, no trace.
    testing_support::ScopedEnv m_config{"XDG_CONFIG_HOME", m_dir.path()};
    testing_support::ScopedCurrentDir m_cwd{m_dir.path()};
};

// Writes the four default picture names into the directory. The names carry no path, so they are
// found because the fixture makes it the current folder. Each heading has a colour of its own, so
// one pixel tells which picture is drawn.
void WriteDefaultPictures(const testing_support::TempDir& dir)
{
    testing_support::WriteSolidBmp(dir / "QRLO2_SE.BMP", 100, 50, 0xFF0000);
    testing_support::WriteSolidBmp(dir / "QRLO2_NE.BMP", 100, 50, 0x00FF00);
    testing_support::WriteSolidBmp(dir / "QRLO2_NW.BMP", 100, 50, 0x0000FF);
    testing_support::WriteSolidBmp(dir / "QRLO2_SW.BMP", 100, 50, 0xFFFF00);
}

}  // namespace

TEST_P(CommandLines, ChooseTheMode)
{
    // As the program gets it: the platform reads the launch first.
    user::ProgramLaunch launch;
    std::string error;
    ASSERT_TRUE(user::ReadProgramLaunch(GetParam().commandLine, &launch, &error)) << error;
    EXPECT_EQ(CSaverApp::ModeFromLaunch(launch.launch, launch.commandLine.c_str()), GetParam().mode);
}

// The letter counts only if it is the whole line, in lower case, with at most one '/' or '-'
// before it: a blank before or after is enough to fall back to configuring without a parent. A
// word that names a window is looked for first, so "/S -root" is a hack although /S alone is not a
// mode.
INSTANTIATE_TEST_SUITE_P(
    SaverApp, CommandLines,
    ::testing::Values(ModeCase{"/s", Mode::Run}, ModeCase{"-s", Mode::Run}, ModeCase{"s", Mode::Run},
                      ModeCase{"/c", Mode::ConfigureWithActiveParent}, ModeCase{"-c", Mode::ConfigureWithActiveParent},
                      ModeCase{"c", Mode::ConfigureWithActiveParent}, ModeCase{"", Mode::ConfigureWithoutParent},
                      ModeCase{"/S", Mode::ConfigureWithoutParent}, ModeCase{"S", Mode::ConfigureWithoutParent},
                      ModeCase{"-C", Mode::ConfigureWithoutParent}, ModeCase{"/s 1234", Mode::ConfigureWithoutParent},
                      ModeCase{" /s", Mode::ConfigureWithoutParent}, ModeCase{"/s ", Mode::ConfigureWithoutParent},
                      ModeCase{"/c ", Mode::ConfigureWithoutParent}, ModeCase{"/p 1234", Mode::Hack},
                      ModeCase{"-root", Mode::Hack}, ModeCase{"--window-id 0x5 -trace", Mode::Hack},
                      ModeCase{"-speed-x 5", Mode::ConfigureWithoutParent}, ModeCase{"/S -root", Mode::Hack},
                      ModeCase{"/", Mode::ConfigureWithoutParent}, ModeCase{"ss", Mode::ConfigureWithoutParent}));

struct InitCase {
    const char* commandLine;
    BOOL result;
    // Whether a main window exists after InitInstance.
    bool saverMade;
    int configured;
    bool activeParent;  // the dialog's parent is the window active at that moment
};

void PrintTo(const InitCase& c, std::ostream* out)
{
    *out << '"' << c.commandLine << '"';
}

class InitInstance : public SaverApp, public ::testing::WithParamInterface<InitCase> {};

TEST_P(InitInstance, RunsTheSaverOrConfigures)
{
    const InitCase& c = GetParam();
    testing_support::HeadlessSession session;
    HWND active = testing_support::CreateRecordingWindow(0, 0, 100, 100);
    ASSERT_EQ(GetActiveWindow(), active);
    CRecordingApp app;
    app.SetCurrentHandles();
    user::ProgramLaunch launch;
    std::string error;
    ASSERT_TRUE(user::ReadProgramLaunch(c.commandLine, &launch, &error)) << error;
    app.m_launch = launch.launch;
    app.m_lpCmdLine = launch.commandLine.c_str();
    EXPECT_EQ(app.InitInstance(), c.result);
    EXPECT_EQ(app.m_nConfigured, c.configured);
    EXPECT_EQ(app.m_pMainWnd != nullptr, c.saverMade);
    if (c.saverMade) {
        EXPECT_NE(dynamic_cast<CSaverWnd*>(app.m_pMainWnd), nullptr);
        EXPECT_EQ(GetActiveWindow(), app.m_pMainWnd->m_hWnd);
    }
    if (c.configured) {
        EXPECT_EQ(app.m_bParentGiven, c.activeParent);
        EXPECT_EQ(app.m_hParent, c.activeParent ? active : nullptr);
    }
    user::EndSession();
    CWnd::DeleteTempMap();
}

INSTANTIATE_TEST_SUITE_P(SaverApp, InitInstance,
                         ::testing::Values(InitCase{"/s", TRUE, true, 0, false}, InitCase{"-s", TRUE, true, 0, false},
                                           InitCase{"s", TRUE, true, 0, false}, InitCase{"/c", FALSE, false, 1, true},
                                           InitCase{"-c", FALSE, false, 1, true}, InitCase{"c", FALSE, false, 1, true},
                                           InitCase{"", FALSE, false, 1, false}, InitCase{"/S", FALSE, false, 1, false},
                                           InitCase{"/c now", FALSE, false, 1, false}));

// The /c line asks for the active window as parent, but none was created in this session, so the
// configuration must still run once, with a null parent.
TEST_F(SaverApp, ConfigureWithNoActiveWindowHasNoParent)
{
    testing_support::HeadlessSession session;
    CRecordingApp app;
    app.m_lpCmdLine = "/c";
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(app.m_nConfigured, 1);
    EXPECT_FALSE(app.m_bParentGiven);
}

TEST_F(SaverApp, AKeyEndsTheSaverAndTheProgram)
{
    WriteDefaultPictures(m_dir);
    CSaverApp app;
    backend::headless::HeadlessBackend screen({});
    std::string error;
    // The mouse move at 100 ms must not end the saver; the key at 300 ms must. The clock checked
    // below shows which of the two did.
    ASSERT_TRUE(screen.LoadScript("100 move 10 10\n300 key SPACE\n", "script", &error));
    // Taken before the run and compared after it, so a global memory block the program fails to
    // free shows up as a difference.
    DWORD blocks = GlobalBlockCount();
    EXPECT_EQ(AfxRunApplication(screen, ProgramResources(), "/s"), 0);
    EXPECT_EQ(screen.Now(), 300u);
    // 16 frames a second make a tick of 1000 / 16 = 62 ms in whole numbers. Ticks at 62, 124, 186
    // and 248 ms and the first frame make five.
    EXPECT_EQ(screen.FrameCount(), 1 + 300 / 62);
    EXPECT_EQ(screen.TopLevelCount(), 0u);
    EXPECT_EQ(GlobalBlockCount(), blocks);
}

TEST_F(SaverApp, RecordedRunShowsThePictureBouncing)
{
    WriteDefaultPictures(m_dir);
    CSaverApp app;
    backend::headless::HeadlessOptions options;
    options.durationMs = 5000;
    options.bKeepFrames = true;
    backend::headless::HeadlessBackend screen(options);
    EXPECT_EQ(AfxRunApplication(screen, ProgramResources(), "/s"), 124);
    // 5000 / 62 gives 80 ticks, and the first frame makes 81.
    ASSERT_EQ(screen.FrameCount(), 81);
    const auto& frames = screen.Frames();
    // The first frame: black with the south-east picture at the origin.
    EXPECT_EQ(frames[0].At(0, 0), 0xFF0000u);
    // The picture is 100 by 50, so its last pixel is 99,49; the next column and the next row must
    // be black.
    EXPECT_EQ(frames[0].At(99, 49), 0xFF0000u);
    EXPECT_EQ(frames[0].At(100, 49), 0u);
    EXPECT_EQ(frames[0].At(99, 50), 0u);
    // One tick later it has moved by the default speeds and left no trail.
    EXPECT_EQ(frames[1].At(19, 9), 0u);
    EXPECT_EQ(frames[1].At(20, 10), 0xFF0000u);
    EXPECT_EQ(frames[1].At(119, 59), 0xFF0000u);
    // Every frame shows the picture of the heading at the place the motion step gives.
    const std::uint32_t colors[kHeadingCount] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00};
    // A second copy of the motion, stepped beside the recorded frames. It uses the program's own
    // RunMotionTick, so the loop checks that the screen follows the motion, not that the motion
    // rule itself is right.
    MotionState motion;
    // These values must match the default settings, the picture size and the screen size, or the
    // copy drifts away from the frames.
    motion.m_nSpeedX = 20;
    motion.m_nSpeedY = 10;
    motion.m_sizePicture = SIZE{100, 50};
    motion.m_rcClient = RECT{0, 0, 640, 480};
    motion.m_nFramesPerSecond = 16;
    std::set<int> headings;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        // Frame 0 is drawn before the first tick, so the copy must not move for it.
        if (i > 0) RunMotionTick(motion);
        Heading heading = GetHeading(motion.m_nSpeedX, motion.m_nSpeedY);
        headings.insert(heading);
        int x = motion.m_ptPos.x, y = motion.m_ptPos.y;
        // The four corners and the centre: a picture that is shifted, cut off or of the wrong
        // heading misses at least one of them.
        for (auto [px, py] : {std::pair{x, y}, {x + 99, y}, {x, y + 49}, {x + 99, y + 49}, {x + 50, y + 25}})
            ASSERT_EQ(frames[i].At(px, py), colors[heading]) << "frame " << i << " at " << px << "," << py;
    }
    // Guards the loop above, which would also pass if the picture never turned.
    EXPECT_EQ(headings.size(), 4u) << "in five seconds it has gone all four ways";
}

TEST_F(SaverApp, MainRecordsEightyOneFramesAndEndsWith124)
{
    WriteDefaultPictures(m_dir);
    CSaverApp app;
    std::string frames = m_dir / "frames";
    // The platform options come before the saver's own /s. That word chooses the saver only when
    // it stands alone, so the options must be taken out before the mode is decided.
    std::vector<std::string> words = {"quirlo", "-platform", "headless", "-duration", "5000", "-record", frames, "/s"};
    std::vector<char*> argv;
    // The pointers lead into the strings of words, which must therefore not be changed or resized
    // until AfxWinMain returns.
    for (std::string& word : words)
        argv.push_back(word.data());
    EXPECT_EQ(AfxWinMain(static_cast<int>(argv.size()), argv.data(), ProgramResources()), 124);
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(frames)) {
        (void)entry;
        ++count;
    }
    EXPECT_EQ(count, 81);
    EXPECT_TRUE(std::filesystem::exists(frames + "/frame-00000.png"));
    // Numbering starts at 0, so the last of 81 frames is 80.
    EXPECT_TRUE(std::filesystem::exists(frames + "/frame-00080.png"));
}

namespace {

// A screen on which no window can be shown.
class NoSurfaceBackend : public backend::Backend {
public:
    SIZE ScreenSize() const override { return SIZE{640, 480}; }
    // An id of 0 reports that no window could be made.
    backend::TopLevelId CreateTopLevel(const backend::TopLevelDesc&) override { return 0; }
    void DestroyTopLevel(backend::TopLevelId) override {}
    void Present(backend::TopLevelId, std::span<const RECT>) override {}
    // Should not be reached. If the program waits all the same, the End event stops it with 99, so
    // the test fails on a wrong status instead of hanging.
    bool NextEvent(backend::Event& event, std::uint64_t) override
    {
        ++m_nWaits;
        event.kind = backend::EventKind::End;
        event.exitCode = 99;
        return true;
    }
    std::uint64_t Now() const override { return 0; }
    void SetCursorShape(const backend::CursorShape*) override {}
    void ShowCursor(bool) override {}
    POINT CursorPos() const override { return POINT{0, 0}; }
    void SetCursorPos(POINT) override {}

    int m_nWaits = 0;
};

}  // namespace

TEST_F(SaverApp, WithoutAWindowTheProgramEndsWithStatus1)
{
    CSaverApp app;
    NoSurfaceBackend screen;
    DWORD blocks = GlobalBlockCount();
    // GDI objects are counted as well as memory blocks, because the window object owns a brush
    // that must go even though the window never came up.
    std::size_t gdiObjects = GdiObjectCount();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(AfxRunApplication(screen, ProgramResources(), "/s"), 1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "quirlo: the saver window cannot be created\n");
    EXPECT_EQ(screen.m_nWaits, 0) << "the loop ended at once instead of waiting";
    EXPECT_EQ(GlobalBlockCount(), blocks);
    EXPECT_EQ(GdiObjectCount(), gdiObjects) << "the window object was deleted with its brush";
    // The application must not keep a pointer to the window object that was deleted.
    EXPECT_EQ(app.m_pMainWnd, nullptr);
}
