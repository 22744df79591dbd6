// The configuration dialog at a scale of 2, as a user of a HiDPI screen
// meets it: every click and key lands where it does at 1, and the screen
// shows the same pixels, each as 2 x 2 device pixels.
#include <gtest/gtest.h>

#include "platform/user/window_record.h"
#include "res/resource_ids.h"
#include "tests/dialogs/config_fixture.h"

using namespace testing_support;

namespace {

constexpr int kUserWidth = 800;
constexpr int kUserHeight = 720;
constexpr std::uint64_t kLookAtMs = 900;  // after the typing, before OK is clicked

struct DialogRun {
    int result = 0;
    int speedX = 0;
    int rubberCorners = 0;
    POINT rubberBox{0, 0};  // the middles of the controls, in USER's pixels
    POINT okButton{0, 0};
    backend::headless::ScreenImage screen;  // at kLookAtMs
};

POINT MiddleOnScreen(HWND control)
{
    const user::WindowRecord* record = user::LookUpWindow(control);
    if (!record) return POINT{0, 0};
    const POINT origin = user::ScreenOrigin(*record);
    return POINT{static_cast<std::int16_t>(origin.x + (record->rcWindow.right - record->rcWindow.left) / 2),
                 static_cast<std::int16_t>(origin.y + (record->rcWindow.bottom - record->rcWindow.top) / 2)};
}

class ScaledDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        Probes::Clear();
        m_app.SetCurrentHandles();
    }
    void TearDown() override { Probes::Clear(); }

    DialogRun RunAt(int scale, const std::string& script)
    {
        backend::headless::HeadlessOptions options = ScreenOptions(kUserWidth * scale, kUserHeight * scale, 20000);
        options.scale = scale;
        HeadlessSession session(options);
        CProbedConfigDlg dialog(session);
        DialogRun run;
        Probes::At(kLookAtMs, [&] {
            run.rubberBox = MiddleOnScreen(GetDlgItem(dialog.m_hWnd, IDC_RUBBER_CORNERS));
            run.okButton = MiddleOnScreen(GetDlgItem(dialog.m_hWnd, IDOK));
            run.screen = session.Screen().Composite();
        });
        session.Script(script);
        run.result = dialog.DoModal();
        run.speedX = dialog.m_nSpeedX;
        run.rubberCorners = dialog.m_bRubberCorners;
        Probes::Clear();
        return run;
    }

    // Ticks "Gummiecken" with the mouse, types a new x speed and clicks OK,
    // pointing at the device pixels that show the controls.
    static std::string ClickTypeClick(const DialogRun& layout, int scale)
    {
        auto click = [scale](ScriptWriter& script, POINT at) {
            script.Line("move " + std::to_string(at.x * scale + scale / 2) + " " +
                        std::to_string(at.y * scale + scale / 2));
            script.Line("down left").Line("up left");
        };
        ScriptWriter script;
        click(script, layout.rubberBox);
        script.Replace('X', "30");
        click(script.At(1000, "activate"), layout.okButton);
        return script.Text();
    }

    TempDir m_dir;
    ScopedEnv m_config{"XDG_CONFIG_HOME", m_dir.path()};
    CWinApp m_app;
};

}  // namespace

TEST_F(ScaledDialog, ClicksAndKeysLandAsAtOneAndThePixelsAreDoubled)
{
    // Where the controls are, from a run at 1 that only looks.
    const DialogRun layout = RunAt(1, "1000 key ESCAPE\n");
    ASSERT_EQ(layout.result, IDCANCEL);
    ASSERT_GT(layout.okButton.x, 0);

    const DialogRun atOne = RunAt(1, ClickTypeClick(layout, 1));
    const DialogRun atTwo = RunAt(2, ClickTypeClick(layout, 2));
    for (const DialogRun* run : {&atOne, &atTwo}) {
        SCOPED_TRACE(run == &atOne ? "at 1" : "at 2");
        EXPECT_EQ(run->result, IDOK) << "the click on OK landed on it";
        EXPECT_EQ(run->speedX, 30) << "the keys went to the x speed";
        EXPECT_TRUE(run->rubberCorners) << "the click on the check box ticked it";
        EXPECT_EQ(run->okButton.x, layout.okButton.x) << "USER lays the dialog out as on a screen of 800x720";
        EXPECT_EQ(run->okButton.y, layout.okButton.y);
    }

    ASSERT_EQ(atOne.screen.width, kUserWidth);
    ASSERT_EQ(atTwo.screen.width, 2 * kUserWidth);
    ASSERT_EQ(atTwo.screen.height, 2 * kUserHeight);
    int inked = 0, wrong = 0;
    for (int y = 0; y < atTwo.screen.height && wrong < 5; ++y)
        for (int x = 0; x < atTwo.screen.width && wrong < 5; ++x) {
            const std::uint32_t want = atOne.screen.At(x / 2, y / 2);
            if (atTwo.screen.At(x, y) != want) {
                ++wrong;
                ADD_FAILURE() << "device pixel (" << x << ", " << y << ") is " << std::hex << atTwo.screen.At(x, y)
                              << ", not " << want;
            }
            inked += want != 0;
        }
    EXPECT_GT(inked, 100000) << "the dialog is on the screen, not only black";
}
