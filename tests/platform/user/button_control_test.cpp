// Buttons in the configuration dialog: check boxes toggled by Space and by
// clicks, push buttons pressed while held, and where a click counts.
#include <gtest/gtest.h>

#include "tests/platform/user/dialog_session.h"

namespace {

using testing_support::CommandIds;
using testing_support::Commands;
using testing_support::DialogSession;

constexpr int kTrace = 1001;
constexpr int kRubber = 1004;

// Opens the dialog anew for each test and builds raw input events. Sending press and release
// separately lets a test look at a button while it is held down.
class Buttons : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(m_session.Open(131), nullptr); }
    UINT Checked(int id) const { return testing_support::CheckState(m_session.Dialog(), id); }
    // The state includes BST_PUSHED, which tells that the button is held down, something the check
    // state does not show.
    LRESULT State(int id) const { return SendDlgItemMessage(m_session.Dialog(), id, BM_GETSTATE, 0, 0); }
    backend::Event Key(WORD vk, bool down) const
    {
        backend::Event event;
        event.kind = backend::EventKind::Key;
        event.vk = vk;
        event.bDown = down;
        return event;
    }
    // The event carries the cursor's current position, so MoveTo must come first; otherwise the
    // press lands wherever the mouse was left.
    backend::Event Button(bool down) const
    {
        backend::Event event;
        event.kind = backend::EventKind::MouseButton;
        event.bDown = down;
        POINT cursor;
        GetCursorPos(&cursor);
        event.pt = cursor;
        return event;
    }
    void MoveTo(POINT at) { m_session.Input("move " + std::to_string(at.x) + " " + std::to_string(at.y)); }
    DialogSession m_session;
};

TEST_F(Buttons, SpaceTogglesTheFocusedCheckBox)
{
    SetFocus(m_session.Item(kTrace));
    m_session.Input("key SPACE");
    EXPECT_EQ(Checked(kTrace), BST_CHECKED);
    m_session.Input("key SPACE");
    EXPECT_EQ(Checked(kTrace), BST_UNCHECKED);
    // Every toggle reports itself once to the dialog, on checking as well as on unchecking.
    EXPECT_EQ(CommandIds(BN_CLICKED), (std::vector<int>{kTrace, kTrace}));
    EXPECT_EQ(Checked(kRubber), BST_UNCHECKED);
}

TEST_F(Buttons, AClickTogglesACheckBoxAndFocusesIt)
{
    m_session.ClickMiddle(kRubber);
    EXPECT_EQ(Checked(kRubber), BST_CHECKED);
    EXPECT_EQ(m_session.FocusId(), kRubber);
    m_session.ClickMiddle(kRubber);
    EXPECT_EQ(Checked(kRubber), BST_UNCHECKED);
    EXPECT_EQ(CommandIds(BN_CLICKED), (std::vector<int>{kRubber, kRubber}));
}

// Setting the state from the program must stay silent. A notification would look to the dialog
// like a click by the user.
TEST_F(Buttons, SettingTheCheckClicksNothing)
{
    testing_support::SetCheckState(m_session.Dialog(), kTrace, BST_CHECKED);
    EXPECT_EQ(Checked(kTrace), BST_CHECKED);
    testing_support::SetCheckState(m_session.Dialog(), kTrace, BST_UNCHECKED);
    EXPECT_EQ(Checked(kTrace), BST_UNCHECKED);
    testing_support::SetCheckState(m_session.Dialog(), kTrace, 2);  // no third state: nonzero is checked
    EXPECT_EQ(Checked(kTrace), BST_CHECKED);
    EXPECT_TRUE(Commands().empty());
    // A push button has no check.
    testing_support::SetCheckState(m_session.Dialog(), IDOK, BST_CHECKED);
    EXPECT_EQ(Checked(IDOK), BST_UNCHECKED);
}

// Unlike a key that acts at once, Space works in two steps: pressing shows the button down without
// a command, and the command comes with the release.
TEST_F(Buttons, ABreakButtonIsPushedWhileSpaceHoldsItAndClickedOnRelease)
{
    SetFocus(m_session.Item(IDCANCEL));
    m_session.Feed(Key(VK_SPACE, true));
    EXPECT_TRUE(State(IDCANCEL) & BST_PUSHED);
    EXPECT_TRUE(Commands().empty());
    m_session.Feed(Key(VK_SPACE, false));
    EXPECT_FALSE(State(IDCANCEL) & BST_PUSHED);
    EXPECT_EQ(CommandIds(BN_CLICKED), (std::vector<int>{IDCANCEL}));
}

TEST_F(Buttons, LosingTheFocusLetsGoWithoutAClick)
{
    SetFocus(m_session.Item(IDCANCEL));
    m_session.Feed(Key(VK_SPACE, true));
    // The focus leaves while Space is still down, which has to cancel the press. The release then
    // reaches the other control and must not count as a click there either.
    SetFocus(m_session.Item(1002));
    m_session.Feed(Key(VK_SPACE, false));
    EXPECT_FALSE(State(IDCANCEL) & BST_PUSHED);
    EXPECT_TRUE(Commands().empty());
}

// After the press the button keeps receiving the mouse. Whether it looks pushed depends on where
// the cursor is, and the click is decided by the position at release.
TEST_F(Buttons, AButtonIsPushedWhileTheMouseHoldsItAndOnlyOverIt)
{
    RECT rect;
    GetClientRect(m_session.Item(3), &rect);
    MoveTo(m_session.ScreenPoint(3, rect.right / 2, rect.bottom / 2));
    m_session.Feed(Button(true));
    EXPECT_TRUE(State(3) & BST_PUSHED);
    EXPECT_EQ(m_session.FocusId(), 3);
    // Off the button it comes up again; back on it, it goes down.
    MoveTo(m_session.ScreenPoint(3, rect.right + 30, rect.bottom / 2));
    EXPECT_FALSE(State(3) & BST_PUSHED);
    // Right and bottom of a client rectangle lie just outside it, so minus 2 is a point inside,
    // close to the corner.
    MoveTo(m_session.ScreenPoint(3, rect.right - 2, rect.bottom - 2));
    EXPECT_TRUE(State(3) & BST_PUSHED);
    m_session.Feed(Button(false));
    EXPECT_FALSE(State(3) & BST_PUSHED);
    EXPECT_EQ(CommandIds(BN_CLICKED), (std::vector<int>{3}));
}

// The press is on one check box and the release on another. Neither may toggle: the first was left
// before the release, and the second was never pressed.
TEST_F(Buttons, LettingGoOutsideIsNoClick)
{
    RECT rect;
    GetClientRect(m_session.Item(kTrace), &rect);
    MoveTo(m_session.ScreenPoint(kTrace, 5, rect.bottom / 2));
    m_session.Feed(Button(true));
    // Over another control: the captured check box still hears the mouse, and does nothing.
    MoveTo(m_session.ScreenPoint(kRubber, 5, 5));
    m_session.Feed(Button(false));
    EXPECT_EQ(Checked(kTrace), BST_UNCHECKED);
    EXPECT_EQ(Checked(kRubber), BST_UNCHECKED);
    EXPECT_TRUE(Commands().empty());
}

TEST_F(Buttons, ADisabledButtonTakesNoClick)
{
    EnableWindow(m_session.Item(kRubber), FALSE);
    EXPECT_FALSE(IsWindowEnabled(m_session.Item(kRubber)));
    // This click must neither toggle the box nor give it the focus. The same click works further
    // down, so it is the disabling that stopped it and not a wrong position.
    m_session.ClickMiddle(kRubber);
    EXPECT_EQ(Checked(kRubber), BST_UNCHECKED);
    EXPECT_TRUE(Commands().empty());
    EXPECT_NE(m_session.FocusId(), kRubber);
    // EnableWindow returns whether the window was disabled before the call, so TRUE is expected
    // here.
    EXPECT_TRUE(EnableWindow(m_session.Item(kRubber), TRUE));
    m_session.ClickMiddle(kRubber);
    EXPECT_EQ(Checked(kRubber), BST_CHECKED);
}

// Keys go to the control with the focus, so a disabled one must not keep it. Nothing else takes
// over: the focus becomes null.
TEST_F(Buttons, DisablingTheFocusedControlTakesTheFocusAway)
{
    SetFocus(m_session.Item(kTrace));
    EnableWindow(m_session.Item(kTrace), FALSE);
    EXPECT_EQ(GetFocus(), nullptr);
    // Null here means that the disabled control was turned down and also that no window had the
    // focus before; the check after it shows that this is still so.
    EXPECT_EQ(SetFocus(m_session.Item(kTrace)), nullptr);
    EXPECT_EQ(GetFocus(), nullptr);
}

}  // namespace
