// Modal dialogs: the result of EndDialog, the owner disabled meanwhile, the
// focus back where it was when a dialog above closes, and the end of the
// program while a dialog runs.
#include <gtest/gtest.h>

#include "platform/gdi/surface.h"
#include "platform/user/resources.h"
#include "tests/platform/user/dialog_session.h"

namespace {

using testing_support::CommandIds;
using testing_support::CreateRecordingWindow;
using testing_support::DialogSession;
using testing_support::RecordedMessageNumbers;
using testing_support::SetDialogResponder;

// Ends the dialog with the command's id times ten on every button command.
std::optional<BOOL> EndOnCommand(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    // Everything else goes back as nullopt, so RecordingDialogProc still gives its own answer,
    // TRUE for WM_INITDIALOG. The test of the high word keeps other notifications, such as those
    // of the edit fields, from ending the dialog.
    if (message != WM_COMMAND || HIWORD(static_cast<DWORD>(wParam)) != BN_CLICKED) return std::nullopt;
    // The factor tells this result from one the dialog manager gives by itself: OK comes out as 10
    // and Cancel as 20, while a plain IDCANCEL stays 2.
    EndDialog(dialog, LOWORD(static_cast<DWORD>(wParam)) * 10);
    return TRUE;
}

// Blocks until the dialog has ended, so the responder and the script must be in place before the
// call.
int RunConfig(HWND owner = nullptr)
{
    return DialogBoxParam(GetProgramInstance(), MAKEINTRESOURCE(131), owner, testing_support::RecordingDialogProc, 0);
}

struct ResultCase {
    std::string script;
    int result;
};

// GoogleTest finds this by argument-dependent lookup and names a failing case by its script
// instead of dumping the bytes of the struct.
void PrintTo(const ResultCase& c, std::ostream* out)
{
    *out << c.script;
}

class ModalResult : public ::testing::TestWithParam<ResultCase> {};

TEST_P(ModalResult, IsWhatEndDialogWasGiven)
{
    DialogSession session;
    SetDialogResponder(EndOnCommand);
    session.Script(GetParam().script);
    EXPECT_EQ(RunConfig(), GetParam().result);
}

// RETURN presses the default button and gives 1 * 10. ESCAPE and closing the window both arrive as
// the command IDCANCEL and give 2 * 10. The last case walks five tab stops backwards from the
// first focus to the button with id 3 and presses it with SPACE, so 30 also checks the tab order
// of the template.
INSTANTIATE_TEST_SUITE_P(Keys, ModalResult,
                         ::testing::Values(ResultCase{.script = "10 key RETURN", .result = IDOK * 10},
                                           ResultCase{.script = "10 key ESCAPE", .result = IDCANCEL * 10},
                                           ResultCase{.script = "10 close", .result = IDCANCEL * 10},
                                           ResultCase{.script = "10 key shift+TAB\n20 key shift+TAB\n30 key shift+TAB\n"
                                                                "40 key shift+TAB\n50 key shift+TAB\n60 key SPACE",
                                                      .result = 3 * 10}));

TEST(ModalDialog, TheDialogPassesOnlyWhileItRuns)
{
    DialogSession session;
    HWND seen = nullptr;
    // The lambda holds references to locals of the test. They stay valid for as long as it can be
    // called, since the dialogs run inside RunConfig and the session's destructor drops the
    // responder.
    SetDialogResponder([&](HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_INITDIALOG) seen = dialog;
        return EndOnCommand(dialog, message, wParam, lParam);
    });
    // One RETURN for each of the two runs below; the second must still be waiting when the first
    // dialog has ended.
    session.Script("10 key RETURN\n20 key RETURN");
    EXPECT_EQ(RunConfig(), IDOK * 10);
    ASSERT_NE(seen, nullptr);
    EXPECT_FALSE(IsWindow(seen));
    // A second dialog leaves no more objects behind than the first did (which
    // may have made the stock font): its own font went with it.
    const std::size_t objects = GdiObjectCount();
    EXPECT_EQ(RunConfig(), IDOK * 10);
    EXPECT_EQ(GdiObjectCount(), objects);
}

TEST(ModalDialog, TheOwnerIsDisabledWhileTheDialogRunsAndActiveAfterwards)
{
    DialogSession session;
    HWND owner = CreateRecordingWindow(0, 0, 640, 480);
    // Starts as TRUE, so the check for FALSE below also fails when no command ever arrives.
    BOOL enabledAtCommand = TRUE;
    SetDialogResponder([&](HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
        // Has to be read before EndOnCommand ends the dialog, because afterwards the owner is
        // expected to be enabled again.
        if (message == WM_COMMAND) enabledAtCommand = IsWindowEnabled(owner);
        return EndOnCommand(dialog, message, wParam, lParam);
    });
    // The click on the owner below the dialog reaches nobody.
    session.Script("10 move 20 20\n20 down left\n30 up left\n40 key RETURN");
    testing_support::ClearRecording();
    EXPECT_EQ(RunConfig(owner), IDOK * 10);
    EXPECT_FALSE(enabledAtCommand);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetActiveWindow(), owner);
    EXPECT_TRUE(RecordedMessageNumbers({WM_LBUTTONDOWN, WM_LBUTTONUP}).empty());
}

TEST(ModalDialog, EndDialogDuringInitDialogEndsAtOnce)
{
    DialogSession session;
    // No script is set: the dialog has to end by this call alone, without waiting for any input.
    SetDialogResponder([](HWND dialog, UINT message, WPARAM, LPARAM) -> std::optional<BOOL> {
        if (message != WM_INITDIALOG) return std::nullopt;
        EndDialog(dialog, 7);
        return TRUE;
    });
    EXPECT_EQ(RunConfig(), 7);
}

TEST(ModalDialog, TheProcedureMayChooseTheFirstFocus)
{
    DialogSession session;
    int focusAtCommand = 0;
    SetDialogResponder([&](HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<BOOL> {
        if (message == WM_INITDIALOG) {
            SetFocus(GetDlgItem(dialog, 1005));
            // FALSE tells the dialog manager that the focus is already set. With TRUE it would
            // move the focus to the first tab stop and undo the SetFocus above.
            return FALSE;
        }
        // ESCAPE sends its command without moving the focus, so the focus seen here is still the
        // one chosen during WM_INITDIALOG.
        if (message == WM_COMMAND) focusAtCommand = GetDlgCtrlID(GetFocus());
        return EndOnCommand(dialog, message, wParam, lParam);
    });
    session.Script("10 key ESCAPE");
    EXPECT_EQ(RunConfig(), IDCANCEL * 10);
    EXPECT_EQ(focusAtCommand, 1005);
}

TEST(ModalDialog, AMissingTemplateIsMinusOne)
{
    DialogSession session;
    // An id without a template and a null template both fail before there is a dialog, and -1
    // reports that in place of a result of EndDialog.
    EXPECT_EQ(
        DialogBoxParam(GetProgramInstance(), MAKEINTRESOURCE(4711), nullptr, testing_support::RecordingDialogProc, 0),
        -1);
    EXPECT_EQ(DialogBoxIndirectParam(GetProgramInstance(), nullptr, nullptr, testing_support::RecordingDialogProc, 0),
              -1);
}

TEST(ModalDialog, TheQuitMessageEndsTheDialogAndIsPostedAgain)
{
    DialogSession session;
    SetDialogResponder([](HWND, UINT message, WPARAM, LPARAM) -> std::optional<BOOL> {
        if (message == WM_INITDIALOG) PostQuitMessage(5);
        return std::nullopt;
    });
    // Plain IDCANCEL, not times ten: no EndDialog of the responder is involved, the modal loop
    // itself gives this result.
    EXPECT_EQ(RunConfig(), IDCANCEL);
    MSG msg;
    // The modal loop has taken WM_QUIT out of the queue to see it. Unless it posts the message
    // again, the program's outer loop would never learn of the end; the exit code 5 must survive
    // the round trip.
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 5u);
}

TEST(ModalDialog, TheEndOfTheBackendEndsTheDialog)
{
    DialogSession session(testing_support::ScreenOptions(640, 480, 1000));
    // The input neither confirms nor cancels, and the constructor of the session has cleared the
    // responder, so nothing in the test itself ends the dialog.
    session.Script("10 text 42");
    EXPECT_EQ(RunConfig(), IDCANCEL);
    MSG msg;
    // GetMessage returns FALSE for WM_QUIT, so the quit message has outlived the dialog here too.
    EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.wParam, 124u);
}

// A dialog over the configuration dialog: when it closes, the field that had
// the focus has it again, its text selected as the dialog manager leaves a field.
TEST(ModalDialog, TheFocusGoesBackWhenTheDialogAboveCloses)
{
    DialogSession session;
    // Opened without a modal loop, so Pump() below plays the loop of this dialog, while the about
    // box runs a real one inside it.
    HWND config = session.Open(131);
    SetDlgItemText(config, 1003, "42");
    SetFocus(GetDlgItem(config, 1003));
    int nested = 0;
    BOOL configEnabled = TRUE;
    SetDialogResponder([&](HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<BOOL> {
        if (message != WM_COMMAND) return std::nullopt;
        // This call nests: Pump() dispatches the posted command, DialogBoxParam runs its loop in
        // here, and the responder is entered again for the about box before `nested` gets its
        // value.
        if (dialog == config && LOWORD(static_cast<DWORD>(wParam)) == 3) {
            // "Info..." opens the about box over the configuration dialog.
            nested = DialogBoxParam(GetProgramInstance(), MAKEINTRESOURCE(100), config,
                                    testing_support::RecordingDialogProc, 0);
            return TRUE;
        }
        if (dialog != config) {
            configEnabled = IsWindowEnabled(config);
            return EndOnCommand(dialog, message, wParam, lParam);
        }
        return std::nullopt;
    });
    // Posted rather than sent: a sent command would open the about box at once and sit in its loop
    // before the script below is set.
    PostMessage(config, WM_COMMAND, MAKELONG(3, BN_CLICKED), 0);
    session.Script("10 key TAB\n20 key RETURN");  // in the about box: to "OK", and press it
    session.Pump();
    EXPECT_EQ(nested, IDOK * 10);
    EXPECT_FALSE(configEnabled);
    EXPECT_TRUE(IsWindowEnabled(config));
    EXPECT_EQ(GetActiveWindow(), config);
    EXPECT_EQ(session.FocusId(), 1003);
    // EM_GETSEL packs the start into the low word and the end into the high word; 0 and 2 enclose
    // both characters of "42".
    EXPECT_EQ(SendDlgItemMessage(config, 1003, EM_GETSEL, 0, 0), MAKELONG(0, 2));
}

}  // namespace
