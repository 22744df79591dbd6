// The checks the configuration dialog makes when "OK" is pressed: each bad
// field shows its message over the dialog, then gets the focus with its whole
// text selected, and the dialog stays open; a good set of fields closes it.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "tests/dialogs/config_fixture.h"

using namespace testing_support;

namespace {

constexpr const char* kNotAnInteger = "Please enter an integer.";

struct Edit {
    char mnemonic;  // of the field's label
    std::string text;
};

// The members after the run: those the exchange took before it stopped, and
// the rest as the dialog was given them.
struct Members {
    // These defaults repeat what the fixture's dialog starts with, so a plain Members{} in a case
    // means that the run changed none of them.
    int nSpeedX = 20;
    int nSpeedY = 10;
    int nFramesPerSecond = 16;
    UINT nClearSeconds = 0;
    int bLeaveTrace = 0;
    std::string strPicture1 = "QRLO2_SE.BMP";
};

// One run of the dialog: the edits are typed in order, then the box is ticked if asked, then OK is
// pressed. The message decides which half of the test applies, and nFocusId counts only when there
// is one.
struct ValidationCase {
    std::string name;
    std::vector<Edit> edits;
    bool bTickTrace = false;
    // The message shown and the field it sends the focus to; none: OK closes the dialog.
    std::optional<std::string> message;
    int nFocusId = 0;
    Members after;
};

void PrintTo(const ValidationCase& c, std::ostream* out)
{
    *out << c.name;
}

// Starts from the defaults, so a case names only the members that the run is expected to change.
Members With(std::function<void(Members&)> change)
{
    Members members;
    change(members);
    return members;
}

// The result is compared with the box's text as a whole, so wording and full stop must match:
// Range(1, 50) gives "Please enter an integer between 1 and 50."
std::string Range(int low, int high)
{
    return "Please enter an integer between " + std::to_string(low) + " and " + std::to_string(high) + ".";
}

const std::vector<ValidationCase> kCases = {
    {"x speed 0 is below the range", {{'X', "0"}}, false, Range(1, 100), IDC_SPEED_X, With([](Members& m) {
         // A number is stored before its range is checked, so the rejected 0 is in the member
         // afterwards, even though the dialog ends by being cancelled. Text that is no number
         // leaves the member alone, which is why those cases expect Members{}.
         m.nSpeedX = 0;
     })},
    {"x speed 101 is above it", {{'X', "101"}}, false, Range(1, 100), IDC_SPEED_X, With([](Members& m) {
         m.nSpeedX = 101;
     })},
    {"x speed 100 is accepted", {{'X', "100"}}, false, std::nullopt, 0, With([](Members& m) { m.nSpeedX = 100; })},
    {"y speed 1 is accepted", {{'Y', "1"}}, false, std::nullopt, 0, With([](Members& m) { m.nSpeedY = 1; })},
    {"letters as frames per second", {{'B', "abc"}}, false, kNotAnInteger, IDC_FRAMES_PER_SECOND, Members{}},
    {"25 with a blank on each side is 25", {{'B', " 25 "}}, false, std::nullopt, 0, With([](Members& m) {
         // The script trims what it types, so Replace sends "x 25 x" and deletes both x's, leaving
         // the blanks in the field.
         m.nFramesPerSecond = 25;
     })},
    {"51 frames per second is too many",
     {{'B', "51"}},
     false,
     Range(1, 50),
     IDC_FRAMES_PER_SECOND,
     With([](Members& m) { m.nFramesPerSecond = 51; })},
    {"50 frames per second is accepted", {{'B', "50"}}, false, std::nullopt, 0, With([](Members& m) {
         m.nFramesPerSecond = 50;
     })},
    {"a clear interval of 3600 is accepted", {{'L', "3600"}}, false, std::nullopt, 0, With([](Members& m) {
         m.nClearSeconds = 3600;
     })},
    {"3601 is not", {{'L', "3601"}}, false, Range(0, 3600), IDC_CLEAR_SECONDS, With([](Members& m) {
         // 3601 fits 16 bits, so it is stored and then fails the range check; 70000 and -1 below
         // fail as numbers and are never stored.
         m.nClearSeconds = 3601;
     })},
    {"-1 is no unsigned number", {{'L', "-1"}}, false, kNotAnInteger, IDC_CLEAR_SECONDS, Members{}},
    {"70000 does not fit 16 bits", {{'L', "70000"}}, false, kNotAnInteger, IDC_CLEAR_SECONDS, Members{}},
    {"0 is a clear interval", {{'L', "0"}}, false, std::nullopt, 0, Members{}},
    {"+0 is not a number", {{'L', "+0"}}, false, kNotAnInteger, IDC_CLEAR_SECONDS, Members{}},
    {"-0 neither", {{'L', "-0"}}, false, kNotAnInteger, IDC_CLEAR_SECONDS, Members{}},
    {"+0 as x speed is not a number rather than out of range",
     {{'X', "+0"}},
     false,
     kNotAnInteger,
     IDC_SPEED_X,
     Members{}},
    {"an empty field is not a number", {{'Y', ""}}, false, kNotAnInteger, IDC_SPEED_Y, Members{}},
    {"of two bad fields only the first is reported",
     {{'X', "0"}, {'B', "abc"}},
     false,
     Range(1, 100),
     IDC_SPEED_X,
     With([](Members& m) { m.nSpeedX = 0; })},
    {"steps before the failure keep what they took, those after keep theirs",
     {{'1', "NEU.BMP"}, {'B', "abc"}},
     true,
     kNotAnInteger,
     IDC_FRAMES_PER_SECOND,
     With([](Members& m) { m.bLeaveTrace = 1; })},
    {"a good set is taken whole",
     {{'1', "NEU.BMP"}, {'Y', "-0"}, {'Y', "7"}},
     true,
     std::nullopt,
     0,
     With([](Members& m) {
         // The y speed is edited twice, and the second Replace empties the field first, so the -0
         // is gone by the time OK reads it and 7 is taken.
         m.bLeaveTrace = 1;
         m.nSpeedY = 7;
         m.strPicture1 = "NEU.BMP";
     })},
};

// Maps the mnemonics used in the cases to control ids. A case that types into another field needs
// its letter added here, or TypedInto finds no text for that field.
int FieldOf(char mnemonic)
{
    switch (mnemonic) {
        case 'X':
            return IDC_SPEED_X;
        case 'Y':
            return IDC_SPEED_Y;
        case 'B':
            return IDC_FRAMES_PER_SECOND;
        case 'L':
            return IDC_CLEAR_SECONDS;
        case '1':
            return IDC_PICTURE1;
        default:
            return 0;
    }
}

// What the last edit of the field left in it.
std::string TypedInto(const ValidationCase& c, int nIDC)
{
    std::string text;
    // The loop runs on after a match so that a later edit of the same field wins: "-0" and then
    // "7" gives "7".
    for (const Edit& edit : c.edits)
        if (FieldOf(edit.mnemonic) == nIDC) text = edit.text;
    return text;
}

struct BoxSeen {
    WindowView box;
    bool bDialogEnabled = true;
};

// The state once the message box has been closed, taken before Escape ends the dialog.
struct AfterBox {
    bool bDialogOpen = false;
    bool bDialogActive = false;
    bool bFocusOnField = false;
    Selection selection;
    std::string fieldText;
};

class ConfigValidation : public ConfigDialogFixture, public ::testing::WithParamInterface<ValidationCase> {};

}  // namespace

TEST_P(ConfigValidation, OkChecksTheFields)
{
    const ValidationCase& c = GetParam();
    ScriptWriter script;
    // A one-character edit takes 19 script lines of 10 ms. Even three edits and the tick, 58 lines
    // from 100 on, end before OK at 1000; a much longer case would run past it.
    for (const Edit& edit : c.edits)
        script.Replace(edit.mnemonic, edit.text);
    if (c.bTickTrace) script.Line("key alt+S");
    script.At(1000, "key RETURN");  // "OK" is the default button
    script.At(1200, "key RETURN");  // closes the message box
    script.At(1400, "key ESCAPE");  // leaves the dialog that stayed open

    // Left empty unless the probe runs, so a dialog that closed too early is told apart from one
    // that showed the wrong thing.
    std::optional<BoxSeen> seen;
    std::optional<AfterBox> after;
    Probes::At(1100, [&] {
        HWND box = GetActiveWindow();
        // If the dialog is still the active window, no box came up, and an empty view is stored
        // instead of a view of the dialog itself.
        seen = BoxSeen{box != m_dlg.m_hWnd ? ViewOf(box) : WindowView{}, IsWindowEnabled(m_dlg.m_hWnd) != FALSE};
    });
    Probes::At(1300, [&] {
        HWND field = Control(c.nFocusId);
        // The null check matters because GetFocus can return null too, and a missing control would
        // then seem to have the focus.
        after = AfterBox{IsWindow(m_dlg.m_hWnd) != FALSE, GetActiveWindow() == m_dlg.m_hWnd,
                         field && GetFocus() == field, EditSelection(field), WindowText(field)};
    });

    int result = Run(script.Text());

    if (!c.message) {
        EXPECT_EQ(result, IDOK);
        // OK at 1000 must close the dialog before the first probe at 1100, so a count of 0 also
        // shows that no message box held it open.
        EXPECT_EQ(Probes::RunCount(), 0) << "the dialog closed at once";
    } else {
        EXPECT_EQ(result, IDCANCEL) << "the dialog stayed open until Escape";
        ASSERT_TRUE(seen.has_value());
        EXPECT_TRUE(seen->box.bOpen) << "a message box was shown";
        EXPECT_EQ(seen->box.caption, "Quirlo de Luxe");
        EXPECT_NE(std::find(seen->box.texts.begin(), seen->box.texts.end(), *c.message), seen->box.texts.end())
            << "expected the message \"" << *c.message << "\"";
        EXPECT_FALSE(seen->bDialogEnabled) << "the box is modal over the dialog";
        ASSERT_TRUE(after.has_value());
        EXPECT_TRUE(after->bDialogOpen);
        // A second message would be the active window at 1300, since the script closes just one
        // box before then.
        EXPECT_TRUE(after->bDialogActive) << "one message only";
        EXPECT_TRUE(after->bFocusOnField);
        EXPECT_EQ(after->fieldText, TypedInto(c, c.nFocusId)) << "the text stays as typed";
        // The end is a byte count, which equals the character count because the texts typed here
        // are ASCII. For the empty field it is {0, 0}.
        EXPECT_EQ(after->selection, (Selection{0, static_cast<int>(after->fieldText.size())})) << "all of it selected";
    }
    // Checked on both paths, since a failed OK may already have stored some members and the later
    // Escape doesn't undo that.
    const Members& m = c.after;
    EXPECT_EQ(m_dlg.m_nSpeedX, m.nSpeedX);
    EXPECT_EQ(m_dlg.m_nSpeedY, m.nSpeedY);
    EXPECT_EQ(m_dlg.m_nFramesPerSecond, m.nFramesPerSecond);
    EXPECT_EQ(m_dlg.m_nClearSeconds, m.nClearSeconds);
    EXPECT_EQ(m_dlg.m_bLeaveTrace, m.bLeaveTrace);
    EXPECT_EQ(m_dlg.m_strPicture[SE], m.strPicture1.c_str());
}

INSTANTIATE_TEST_SUITE_P(Fields, ConfigValidation, ::testing::ValuesIn(kCases));
