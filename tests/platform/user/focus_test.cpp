// The focus: the messages that go with it, what may have it, and how the
// activation of the program moves it.
#include <gtest/gtest.h>

#include "platform/user/internal.h"
#include "platform/user/window_record.h"
#include "tests/platform/user/dialog_session.h"

namespace {

using testing_support::ClearRecording;
using testing_support::CreateRecordingWindow;
using testing_support::DialogSession;
using testing_support::RecordedMessage;
using testing_support::RecordedOf;

// Checks which window holds the keyboard focus and which messages go out when focus, activation or
// the enabled state changes. Windows that record their messages stand in for real ones, except in
// the test that opens a dialog. Tests that count messages clear the recording after creating their
// windows, because creation sends messages of its own. The focus messages are then reduced to
// window, message and partner, and compared in the order they arrived.
struct FocusMessage {
    HWND window;
    UINT message;
    HWND other;

    // Lets EXPECT_EQ compare whole vectors, so a wrong order fails just as a wrong window does.
    bool operator==(const FocusMessage&) const = default;
};

void PrintTo(const FocusMessage& m, std::ostream* out)
{
    *out << (m.message == WM_SETFOCUS    ? "WM_SETFOCUS"
             : m.message == WM_KILLFOCUS ? "WM_KILLFOCUS"
                                         : "message ")
         << " to " << m.window << ", other " << m.other;
}

// For both messages wParam names the other window: the one that loses the focus for WM_SETFOCUS,
// the one that gets it for WM_KILLFOCUS.
std::vector<FocusMessage> FocusMessages()
{
    std::vector<FocusMessage> found;
    for (const RecordedMessage& m : RecordedOf({WM_SETFOCUS, WM_KILLFOCUS}))
        found.push_back(
            FocusMessage{.window = m.hwnd, .message = m.message, .other = reinterpret_cast<HWND>(m.wParam)});
    return found;
}

TEST(Focus, MovingItTellsTheWindowThatLosesItAndTheOneThatGetsIt)
{
    DialogSession session;
    HWND top = CreateRecordingWindow(0, 0, 200, 200);
    HWND a = CreateRecordingWindow(10, 10, 20, 20, WS_CHILD | WS_VISIBLE, 0, top);
    HWND b = CreateRecordingWindow(40, 10, 20, 20, WS_CHILD | WS_VISIBLE, 0, top);
    EXPECT_EQ(GetFocus(), top);  // an activated window that keeps no focus of its own gets it
    ClearRecording();
    EXPECT_EQ(SetFocus(a), top);
    EXPECT_EQ(SetFocus(b), a);
    EXPECT_EQ(SetFocus(b), b);  // no news
    // Each move tells the loser before the winner, and the repeated SetFocus(b) adds nothing:
    // three calls, but only four messages.
    EXPECT_EQ(FocusMessages(), (std::vector<FocusMessage>{
                                   {.window = top, .message = WM_KILLFOCUS, .other = a},
                                   {.window = a, .message = WM_SETFOCUS, .other = top},
                                   {.window = a, .message = WM_KILLFOCUS, .other = b},
                                   {.window = b, .message = WM_SETFOCUS, .other = a},
                               }));
    EXPECT_EQ(GetFocus(), b);
}

TEST(Focus, KeysGoToTheFocusWindow)
{
    DialogSession session;
    HWND top = CreateRecordingWindow(0, 0, 200, 200);
    HWND child = CreateRecordingWindow(10, 10, 20, 20, WS_CHILD | WS_VISIBLE, 0, top);
    // Without this the top-level window would keep the focus it got on activation, and the key
    // would go there.
    SetFocus(child);
    ClearRecording();
    session.Input("key A");
    const std::vector<RecordedMessage> keys = RecordedOf({WM_KEYDOWN});
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].hwnd, child);
}

TEST(Focus, AHiddenOrDisabledWindowCannotHaveIt)
{
    DialogSession session;
    HWND top = CreateRecordingWindow(0, 0, 200, 200);
    // Differs from the other child in lacking WS_VISIBLE, so each refusal has a single cause.
    HWND hidden = CreateRecordingWindow(10, 10, 20, 20, WS_CHILD, 0, top);
    HWND disabled = CreateRecordingWindow(40, 10, 20, 20, WS_CHILD | WS_VISIBLE | WS_DISABLED, 0, top);
    // A refusal returns null and leaves the focus where it was.
    EXPECT_EQ(SetFocus(hidden), nullptr);
    EXPECT_EQ(SetFocus(disabled), nullptr);
    EXPECT_EQ(GetFocus(), top);
}

TEST(Focus, AWindowOfAnotherTopLevelActivatesIt)
{
    DialogSession session;
    HWND first = CreateRecordingWindow(0, 0, 100, 100);
    HWND child = CreateRecordingWindow(10, 10, 20, 20, WS_CHILD | WS_VISIBLE, 0, first);
    HWND second = CreateRecordingWindow(200, 0, 100, 100);
    // The window created last is the active one, so giving the focus to a child of the first must
    // also switch the activation.
    EXPECT_EQ(GetActiveWindow(), second);
    SetFocus(child);
    EXPECT_EQ(GetActiveWindow(), first);
    EXPECT_EQ(GetFocus(), child);
}

// The program losing the focus takes it from the field; getting it back, the
// dialog gives it to the same field again.
TEST(Focus, TheDialogGetsItsFieldBackWhenTheProgramIsActiveAgain)
{
    DialogSession session;
    HWND dialog = session.Open(131);
    SetDlgItemText(dialog, 1005, "16");
    SetFocus(GetDlgItem(dialog, 1005));
    session.Input("deactivate");
    EXPECT_EQ(GetFocus(), nullptr);
    session.Input("activate");
    EXPECT_EQ(session.FocusId(), 1005);
    // The selection runs from 0 to 2, all of "16": the field comes back with its whole text
    // selected.
    EXPECT_EQ(SendDlgItemMessage(dialog, 1005, EM_GETSEL, 0, 0), MAKELONG(0, 2));
}

TEST(Focus, DisabledWindowsHearNoClicksAndNoCloseRequests)
{
    DialogSession session;
    HWND top = CreateRecordingWindow(0, 0, 200, 200);
    EnableWindow(top, FALSE);
    ClearRecording();
    backend::Event close;
    close.kind = backend::EventKind::Close;
    // A close event is addressed to the window's topLevel object from its record, not to the HWND.
    close.target = user::LookUpWindow(top)->topLevel;
    session.Feed(close);
    session.Input("move 50 50\ndown left\nup left");
    EXPECT_TRUE(RecordedOf({WM_SYSCOMMAND, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_MOUSEMOVE}).empty());
    EnableWindow(top, TRUE);
    // No new move is needed, since the cursor is still at 50, 50 from the script above.
    session.Input("down left\nup left");
    EXPECT_EQ(RecordedOf({WM_LBUTTONDOWN, WM_LBUTTONUP}).size(), 2u);
    // The same event that went unheard before now gives one WM_SYSCOMMAND, so the disabled state
    // alone had held it back.
    session.Feed(close);
    EXPECT_EQ(RecordedOf({WM_SYSCOMMAND}).size(), 1u);
}

TEST(Focus, EnableWindowSaysWhetherTheWindowWasDisabled)
{
    DialogSession session;
    HWND top = CreateRecordingWindow(0, 0, 200, 200);
    ClearRecording();
    // The result is the earlier state, not success: FALSE means the window was enabled until now.
    // Of the three calls the middle one changes nothing, which leaves two WM_ENABLE messages.
    EXPECT_FALSE(EnableWindow(top, FALSE));
    EXPECT_TRUE(EnableWindow(top, FALSE));
    EXPECT_FALSE(IsWindowEnabled(top));
    EXPECT_TRUE(EnableWindow(top, TRUE));
    EXPECT_TRUE(IsWindowEnabled(top));
    // WM_ENABLE only for a change.
    EXPECT_EQ(RecordedOf({WM_ENABLE}).size(), 2u);
}

}  // namespace
