// The configuration dialog's loading direction (what the fields show when it
// opens) and its three ways of being cancelled, none of which looks at the
// fields.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>

#include "tests/dialogs/config_fixture.h"

using namespace testing_support;

namespace {

struct CheckCase {
    int member;                 // what the dialog was given
    std::optional<UINT> shown;  // the box's state when it opens; none: the box's own choice
    int after;                  // the member once the dialog is closed
};

void PrintTo(const CheckCase& c, std::ostream* out)
{
    *out << "member " << c.member;
}

class ConfigCheckLoading : public ConfigDialogFixture, public ::testing::WithParamInterface<CheckCase> {};

}  // namespace

// A two-state box shows 0 and 1; 2 is handed to it as it is (what it makes of
// it is the box's business) and is not reset.
TEST_P(ConfigCheckLoading, ShowsTheMemberOrResetsIt)
{
    const CheckCase& c = GetParam();
    m_dlg.m_bLeaveTrace = c.member;
    m_dlg.m_bRubberCorners = c.member;
    std::optional<UINT> trace, rubber;
    Probes::At(50, [&] {
        trace = static_cast<UINT>(SendMessage(Control(IDC_LEAVE_TRACE), BM_GETCHECK, 0, 0));
        rubber = static_cast<UINT>(SendMessage(Control(IDC_RUBBER_CORNERS), BM_GETCHECK, 0, 0));
    });
    EXPECT_EQ(Run("100 key ESCAPE\n"), IDCANCEL);
    ASSERT_TRUE(trace && rubber);
    if (c.shown) {
        EXPECT_EQ(*trace, *c.shown);
        EXPECT_EQ(*rubber, *c.shown);
    }
    // The reset is made on the member itself, cancelled or not.
    EXPECT_EQ(m_dlg.m_bLeaveTrace, c.after);
    EXPECT_EQ(m_dlg.m_bRubberCorners, c.after);
}

INSTANTIATE_TEST_SUITE_P(States, ConfigCheckLoading,
                         ::testing::Values(CheckCase{0, 0, 0}, CheckCase{1, 1, 1}, CheckCase{2, std::nullopt, 2},
                                           CheckCase{3, 0, 0}, CheckCase{7, 0, 0}, CheckCase{-1, 0, 0},
                                           CheckCase{-32768, 0, 0}));

TEST_F(ConfigDialogFixture, FieldsShowTheMembersInDecimal)
{
    m_dlg.m_nSpeedX = -5;
    m_dlg.m_nSpeedY = 32767;
    m_dlg.m_nFramesPerSecond = -32768;
    m_dlg.m_nClearSeconds = 65535;
    m_dlg.m_strPicture[SE] = "C:\\LOGOS\\Überall.BMP";
    m_dlg.m_strPicture[NE] = "";
    m_dlg.m_strPicture[NW] = "nw.bmp";
    m_dlg.m_strPicture[SW] = "  blanks stay  ";
    std::vector<std::string> shown;
    Probes::At(50, [&] {
        for (int nIDC : {IDC_SPEED_X, IDC_SPEED_Y, IDC_FRAMES_PER_SECOND, IDC_CLEAR_SECONDS, IDC_PICTURE1, IDC_PICTURE2,
                         IDC_PICTURE3, IDC_PICTURE4})
            shown.push_back(WindowText(Control(nIDC)));
    });
    EXPECT_EQ(Run("100 key ESCAPE\n"), IDCANCEL);
    EXPECT_EQ(shown, (std::vector<std::string>{"-5", "32767", "-32768", "65535", "C:\\LOGOS\\Überall.BMP", "", "nw.bmp",
                                               "  blanks stay  "}));
}

namespace {

struct CancelCase {
    std::string name;
    std::string how;  // script lines that cancel, the focus being in the first picture field
};

void PrintTo(const CancelCase& c, std::ostream* out)
{
    *out << c.name;
}

class ConfigCancel : public ConfigDialogFixture, public ::testing::WithParamInterface<CancelCase> {};

}  // namespace

// After a check box was ticked, a bad number typed and a picture changed,
// cancelling shows no message and takes nothing.
TEST_P(ConfigCancel, TakesNothingAndChecksNothing)
{
    ScriptWriter script;
    script.Line("key alt+S");
    script.Replace('X', "abc").Replace('1', "NEU.BMP");
    std::istringstream how(GetParam().how);
    for (std::string line; std::getline(how, line);)
        script.Line(line);
    int activeLooks = 0;
    Probes::At(2000, [&] { ++activeLooks; });  // runs only if the dialog were still open

    EXPECT_EQ(Run(script.Text()), IDCANCEL);
    EXPECT_EQ(activeLooks, 0);
    EXPECT_EQ(m_dlg.m_bLeaveTrace, 0);
    EXPECT_EQ(m_dlg.m_nSpeedX, 20);
    EXPECT_EQ(m_dlg.m_strPicture[SE], "QRLO2_SE.BMP");
}

// From the first picture field, "Abbrechen" is the fifth tab stop.
INSTANTIATE_TEST_SUITE_P(Ways, ConfigCancel,
                         ::testing::Values(CancelCase{"Abbrechen",
                                                      "key TAB\nkey TAB\nkey TAB\nkey TAB\nkey TAB\n"
                                                      "key SPACE"},
                                           CancelCase{"Escape", "key ESCAPE"}, CancelCase{"Close", "close"}));

// A "..." button whose file-open dialog is cancelled leaves everything as
// typed, and the focus back on the button.
TEST_F(ConfigDialogFixture, CancelledBrowseLeavesEveryFieldAsTyped)
{
    ScriptWriter script;
    script.Replace('Y', "55").Replace('3', "TYPED.BMP");
    // From the third picture field the third "..." button is the seventh tab stop.
    for (int i = 0; i < 7; ++i)
        script.Line("key TAB");
    script.Line("key SPACE");
    script.At(900, "key ESCAPE");  // cancels the file-open dialog
    std::vector<std::string> shown;
    Probes::At(1000, [&] {
        shown = {WindowText(Control(IDC_SPEED_Y)), WindowText(Control(IDC_PICTURE3)),
                 GetFocus() == Control(IDC_BROWSE3) ? "browse 3 focused" : "elsewhere"};
    });
    script.At(1100, "key ESCAPE");
    EXPECT_EQ(Run(script.Text()), IDCANCEL);
    EXPECT_EQ(shown, (std::vector<std::string>{"55", "TYPED.BMP", "browse 3 focused"}));
    EXPECT_EQ(m_dlg.m_strPicture[NW], "QRLO2_NW.BMP");
}
