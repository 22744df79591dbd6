// The keyboard interface of dialogs over the configuration template: Tab
// order, arrow keys in groups, mnemonics, Enter, Escape and Close.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/user/dialog_internal.h"
#include "platform/user/internal.h"
#include "tests/platform/user/dialog_session.h"

namespace {

using testing_support::CommandIds;
using testing_support::Commands;
using testing_support::DialogSession;

// The tab stops of the configuration dialog in template order.
const std::vector<int> kTabOrder = {1002, 1003, 1005,     1014, 1001, 1004, 1006, 1007, 1008,
                                    1009, IDOK, IDCANCEL, 3,    1010, 1011, 1012, 1013};

// Gives each test a newly opened dialog 131. A fatal failure in SetUp keeps the test body from
// running, so the tests can use the dialog without checking it again.
class ConfigKeyboard : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(m_session.Open(131), nullptr); }
    // SetFocus returns the window that had the focus before, so this relies on some window having
    // it already, as is the case once the dialog is open. The assertion leaves just this helper;
    // the calling test goes on.
    void Focus(int id) { ASSERT_NE(SetFocus(m_session.Item(id)), nullptr) << id; }
    DialogSession m_session;
};

TEST_F(ConfigKeyboard, TheFirstTabStopHasTheFocusWhenTheDialogOpens)
{
    EXPECT_EQ(m_session.FocusId(), 1002);
}

TEST_F(ConfigKeyboard, TabVisitsEveryTabStopInTemplateOrderAndWraps)
{
    std::vector<int> visited;
    for (std::size_t i = 0; i < kTabOrder.size(); ++i) {
        m_session.Input("key TAB");
        visited.push_back(m_session.FocusId());
    }
    // The focus starts on 1002, so the first Tab lands on the second entry and the seventeenth
    // comes back to the first.
    std::vector<int> expected(kTabOrder.begin() + 1, kTabOrder.end());
    expected.push_back(kTabOrder.front());
    EXPECT_EQ(visited, expected);
}

TEST_F(ConfigKeyboard, ShiftTabGoesBackAndWrapsToTheLast)
{
    std::vector<int> visited;
    for (std::size_t i = 0; i < kTabOrder.size(); ++i) {
        m_session.Input("key shift+TAB");
        visited.push_back(m_session.FocusId());
    }
    // The first step back from 1002 wraps to 1013, and the seventeenth arrives at 1002 again,
    // which is the plain reverse of the tab order.
    std::vector<int> expected(kTabOrder.rbegin(), kTabOrder.rend());
    EXPECT_EQ(visited, expected);
}

TEST_F(ConfigKeyboard, TabSkipsDisabledControls)
{
    // 1003 would be next after 1002; once disabled it is passed over for 1005.
    EnableWindow(m_session.Item(1003), FALSE);
    m_session.Input("key TAB");
    EXPECT_EQ(m_session.FocusId(), 1005);
}

// The keys are separated by blanks, and visited holds the focus after each of them, so both must
// have the same number of entries.
struct ArrowCase {
    std::string name;
    int from;
    std::string keys;
    std::vector<int> visited;
};

void PrintTo(const ArrowCase& c, std::ostream* out)
{
    *out << c.name;
}

class ConfigArrows : public ConfigKeyboard, public ::testing::WithParamInterface<ArrowCase> {};

// Each static text starts a group; the arrows move among the controls of a
// group that take the focus, round and round.
TEST_P(ConfigArrows, MoveWithinTheGroup)
{
    Focus(GetParam().from);
    std::vector<int> visited;
    std::istringstream keys(GetParam().keys);
    // Extraction splits at white space and ends the loop when no key is left.
    for (std::string key; keys >> key;) {
        m_session.Input("key " + key);
        visited.push_back(m_session.FocusId());
    }
    EXPECT_EQ(visited, GetParam().visited);
}

// Field 1009 belongs to the group of the buttons: Down from 1013 skips the label and reaches it,
// and Up from OK gets there too. Among the check boxes the order is 1001, 1004, 1014 and round
// again, although Tab reaches 1014 before 1001.
INSTANTIATE_TEST_SUITE_P(
    Groups, ConfigArrows,
    ::testing::Values(
        ArrowCase{.name = "down through the buttons",
                  .from = IDOK,
                  .keys = "DOWN DOWN DOWN RIGHT",
                  .visited = {IDCANCEL, 3, 1010, 1011}},
        ArrowCase{
            .name = "down from the last button wraps past the label", .from = 1013, .keys = "DOWN", .visited = {1009}},
        ArrowCase{.name = "up from the first button", .from = IDOK, .keys = "UP", .visited = {1009}},
        ArrowCase{.name = "between the check boxes", .from = 1001, .keys = "DOWN DOWN", .visited = {1004, 1014}},
        ArrowCase{.name = "up from the first check box", .from = 1001, .keys = "LEFT", .visited = {1014}},
        ArrowCase{.name = "an edit field keeps its arrows",
                  .from = 1002,
                  .keys = "DOWN RIGHT UP",
                  .visited = {1002, 1002, 1002}}));

struct MnemonicCase {
    std::string name;
    int from;
    // A script line: "key alt+X" is a mnemonic with Alt held, "text g" a plain character.
    std::string input;
    int focus;
    int toggled;  // a check box that changed, 0 for none
};

void PrintTo(const MnemonicCase& c, std::ostream* out)
{
    *out << c.name;
}

// ConfigKeyboard is already a test class, so the parameter is added through the interface alone.
class ConfigMnemonics : public ConfigKeyboard, public ::testing::WithParamInterface<MnemonicCase> {};

TEST_P(ConfigMnemonics, MoveTheFocusToTheirControl)
{
    const MnemonicCase& c = GetParam();
    // Two characters are put in first, so that selecting the whole text can be told from an empty
    // selection.
    SetDlgItemText(m_session.Dialog(), 1002, "42");
    Focus(c.from);
    m_session.Input(c.input);
    EXPECT_EQ(m_session.FocusId(), c.focus);
    // Both boxes are checked in each case, so a mnemonic that ticks the wrong one shows up as
    // well.
    for (int box : {1001, 1004})
        EXPECT_EQ(testing_support::CheckState(m_session.Dialog(), box), box == c.toggled ? BST_CHECKED : BST_UNCHECKED)
            << box;
    // A field reached by its label has its whole text selected.
    if (c.focus == 1002) {
        // EM_GETSEL packs the start into the low word and the end into the high word; "42" fully
        // selected is 0 and 2.
        EXPECT_EQ(SendDlgItemMessage(m_session.Dialog(), 1002, EM_GETSEL, 0, 0), MAKELONG(0, 2));
    }
}

// The mnemonic of a check box moves the focus and toggles the box, while that of a label just
// moves the focus to the field. On a button or check box a plain letter works without Alt, in
// either case of letter; an edit field takes it as text instead.
INSTANTIATE_TEST_SUITE_P(
    Letters, ConfigMnemonics,
    ::testing::Values(
        MnemonicCase{
            .name = "alt+x focuses the x speed field", .from = IDOK, .input = "key alt+X", .focus = 1002, .toggled = 0},
        MnemonicCase{.name = "alt+x from the x speed field itself",
                     .from = 1002,
                     .input = "key alt+X",
                     .focus = 1002,
                     .toggled = 0},
        MnemonicCase{.name = "alt+y", .from = 1002, .input = "key alt+Y", .focus = 1003, .toggled = 0},
        MnemonicCase{.name = "alt+b", .from = 1002, .input = "key alt+B", .focus = 1005, .toggled = 0},
        MnemonicCase{
            .name = "alt+l for the umlaut label", .from = 1002, .input = "key alt+L", .focus = 1014, .toggled = 0},
        MnemonicCase{
            .name = "alt+1 for the first picture", .from = 1002, .input = "key alt+1", .focus = 1006, .toggled = 0},
        MnemonicCase{
            .name = "alt+4 for the fourth picture", .from = 1002, .input = "key alt+4", .focus = 1009, .toggled = 0},
        MnemonicCase{
            .name = "alt+s ticks the trace box", .from = 1002, .input = "key alt+S", .focus = 1001, .toggled = 1001},
        MnemonicCase{.name = "alt+g ticks the rubber corners",
                     .from = 1002,
                     .input = "key alt+G",
                     .focus = 1004,
                     .toggled = 1004},
        MnemonicCase{
            .name = "a letter on a button", .from = IDCANCEL, .input = "text g", .focus = 1004, .toggled = 1004},
        MnemonicCase{
            .name = "a capital letter on a button", .from = IDCANCEL, .input = "text Y", .focus = 1003, .toggled = 0},
        MnemonicCase{.name = "a letter on a check box", .from = 1001, .input = "text x", .focus = 1002, .toggled = 0},
        MnemonicCase{.name = "an unknown letter changes nothing",
                     .from = IDCANCEL,
                     .input = "key alt+Q",
                     .focus = IDCANCEL,
                     .toggled = 0}));

TEST_F(ConfigKeyboard, ALetterInAnEditFieldIsTyped)
{
    Focus(1003);
    // The same letter typed on a button ticks 1004, so the box has to be checked here as well as
    // the field.
    m_session.Input("text g");
    EXPECT_EQ(m_session.FocusId(), 1003);
    char text[8];
    GetDlgItemText(m_session.Dialog(), 1003, text, sizeof text);
    EXPECT_STREQ(text, "g");
    EXPECT_EQ(testing_support::CheckState(m_session.Dialog(), 1004), BST_UNCHECKED);
}

// A desktop may type the letter of Alt+letter as text as well; it must not
// land in the field the mnemonic just focused. A character typed with AltGr
// is another character and is typed.
TEST_F(ConfigKeyboard, TheTextOfAnAltMnemonicIsNotTyped)
{
    Focus(IDOK);
    // Builds raw key events, so that text events can be placed between the press and the release
    // of the letter.
    auto key = [](WORD vk, bool down, unsigned modifiers) {
        backend::Event event;
        event.kind = backend::EventKind::Key;
        event.vk = vk;
        event.bDown = down;
        event.modifiers = modifiers;
        return event;
    };
    backend::Event text;
    text.kind = backend::EventKind::Text;
    text.text = "x";
    m_session.Feed(key(VK_MENU, true, backend::kModAlt));
    // This press moves the focus to 1002, so the text that follows is aimed at the field. The "x"
    // matches the mnemonic's letter and is swallowed; the "@" comes with the keys still down and
    // must get through.
    m_session.Feed(key('X', true, backend::kModAlt));
    m_session.Feed(text);
    text.text = "@";
    m_session.Feed(text);
    m_session.Feed(key('X', false, backend::kModAlt));
    // Alt is itself no longer held when its release is reported, hence no modifiers.
    m_session.Feed(key(VK_MENU, false, 0));
    EXPECT_EQ(m_session.FocusId(), 1002);
    char typed[8];
    GetDlgItemText(m_session.Dialog(), 1002, typed, sizeof typed);
    EXPECT_STREQ(typed, "@");
}

struct CommandCase {
    std::string name;
    int focus;
    std::string input;
    std::vector<int> commands;
};

void PrintTo(const CommandCase& c, std::ostream* out)
{
    *out << c.name;
}

class ConfigCommands : public ConfigKeyboard, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(ConfigCommands, ReachTheDialogProcedure)
{
    Focus(GetParam().focus);
    // Drops what was recorded up to here, so that moving the focus cannot add to the result.
    Commands().clear();
    m_session.Input(GetParam().input);
    // BN_CLICKED is 0, the same code that the command for Escape or a close request carries, so
    // the filter keeps those too.
    EXPECT_EQ(CommandIds(BN_CLICKED), GetParam().commands);
}

// Enter goes to the focused control if that is a push button and to the default button otherwise;
// a check box counts as the latter. Space clicks the focused button, and Escape and the close
// request send IDCANCEL wherever the focus is.
INSTANTIATE_TEST_SUITE_P(
    Keys, ConfigCommands,
    ::testing::Values(
        CommandCase{.name = "enter in a field presses the default button",
                    .focus = 1002,
                    .input = "key RETURN",
                    .commands = {IDOK}},
        CommandCase{.name = "enter on a check box presses the default button",
                    .focus = 1001,
                    .input = "key RETURN",
                    .commands = {IDOK}},
        CommandCase{
            .name = "enter on a focused push button presses it", .focus = 3, .input = "key RETURN", .commands = {3}},
        CommandCase{
            .name = "enter on a browse button presses it", .focus = 1012, .input = "key RETURN", .commands = {1012}},
        CommandCase{.name = "space on a push button clicks it",
                    .focus = IDCANCEL,
                    .input = "key SPACE",
                    .commands = {IDCANCEL}},
        CommandCase{.name = "escape sends cancel", .focus = 1005, .input = "key ESCAPE", .commands = {IDCANCEL}},
        CommandCase{
            .name = "escape on a button sends cancel", .focus = 3, .input = "key ESCAPE", .commands = {IDCANCEL}},
        CommandCase{
            .name = "the close request sends cancel", .focus = 1002, .input = "close", .commands = {IDCANCEL}}));

TEST_F(ConfigKeyboard, TheCommandNamesTheButton)
{
    // The recorded commands do not end the dialog, so the second key still reaches it. Escape
    // names the Cancel button as sender though nobody pressed it.
    m_session.Input("key RETURN\nkey ESCAPE");
    ASSERT_EQ(Commands().size(), 2u);
    EXPECT_EQ(Commands()[0].control, m_session.Item(IDOK));
    EXPECT_EQ(Commands()[1].control, m_session.Item(IDCANCEL));
}

TEST_F(ConfigKeyboard, SystemMenuCloseAndWmCloseSendCancel)
{
    SendMessage(m_session.Dialog(), WM_SYSCOMMAND, SC_CLOSE, 0);
    SendMessage(m_session.Dialog(), WM_CLOSE, 0, 0);
    EXPECT_EQ(CommandIds(BN_CLICKED), (std::vector<int>{IDCANCEL, IDCANCEL}));
    // Closing is just a request: the dialog stays until its procedure ends it.
    EXPECT_TRUE(IsWindow(m_session.Dialog()));
}

TEST_F(ConfigKeyboard, ADisabledDefaultButtonIsNotPressed)
{
    // Enter must not fall through to another button either, so no command at all is expected.
    EnableWindow(m_session.Item(IDOK), FALSE);
    m_session.Input("key RETURN");
    EXPECT_TRUE(Commands().empty());
}

// Reduces the dialog code to the two push button bits, which tell a default button from an
// ordinary one; other controls give 0.
DWORD ButtonType(HWND button)
{
    return static_cast<DWORD>(SendMessage(button, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON));
}

// While a push button has the focus it is the default button and shows the
// default border; the dialog's default button gets it back afterwards.
TEST_F(ConfigKeyboard, TheDefaultBorderFollowsTheFocusedPushButton)
{
    EXPECT_EQ(ButtonType(m_session.Item(IDOK)), DLGC_DEFPUSHBUTTON);
    EXPECT_EQ(ButtonType(m_session.Item(3)), DLGC_UNDEFPUSHBUTTON);
    Focus(3);
    EXPECT_EQ(ButtonType(m_session.Item(IDOK)), DLGC_UNDEFPUSHBUTTON);
    EXPECT_EQ(ButtonType(m_session.Item(3)), DLGC_DEFPUSHBUTTON);
    // From one push button to the next the border moves along directly, without going back to OK
    // in between.
    m_session.Input("key TAB");
    EXPECT_EQ(m_session.FocusId(), 1010);
    EXPECT_EQ(ButtonType(m_session.Item(3)), DLGC_UNDEFPUSHBUTTON);
    EXPECT_EQ(ButtonType(m_session.Item(1010)), DLGC_DEFPUSHBUTTON);
    // The focus goes to an edit field, which cannot be a default button, so OK gets its border
    // back.
    m_session.Input("key alt+X");
    EXPECT_EQ(ButtonType(m_session.Item(1010)), DLGC_UNDEFPUSHBUTTON);
    EXPECT_EQ(ButtonType(m_session.Item(IDOK)), DLGC_DEFPUSHBUTTON);
}

TEST_F(ConfigKeyboard, DefaultIdCanBeAskedForAndChanged)
{
    HWND dialog = m_session.Dialog();
    // The low word holds the id and the high word DC_HASDEFID, which tells a real answer from 0.
    EXPECT_EQ(SendMessage(dialog, DM_GETDEFID, 0, 0), MAKELONG(IDOK, DC_HASDEFID));
    SendMessage(dialog, DM_SETDEFID, 3, 0);
    EXPECT_EQ(SendMessage(dialog, DM_GETDEFID, 0, 0), MAKELONG(3, DC_HASDEFID));
    EXPECT_EQ(ButtonType(m_session.Item(3)), DLGC_DEFPUSHBUTTON);
    EXPECT_EQ(ButtonType(m_session.Item(IDOK)), DLGC_UNDEFPUSHBUTTON);
    // The focus is still in the field 1002, so Enter goes to the new default button 3.
    m_session.Input("key RETURN");
    EXPECT_EQ(CommandIds(BN_CLICKED), (std::vector<int>{3}));
}

TEST_F(ConfigKeyboard, NextDialogControlMovesLikeTab)
{
    HWND dialog = m_session.Dialog();
    // With FALSE as the last argument, 0 means the next control and any other value the previous
    // one; with TRUE the first argument is the handle of the control itself.
    SendMessage(dialog, WM_NEXTDLGCTL, 0, FALSE);
    EXPECT_EQ(m_session.FocusId(), 1003);
    SendMessage(dialog, WM_NEXTDLGCTL, 1, FALSE);
    EXPECT_EQ(m_session.FocusId(), 1002);
    SetDlgItemText(dialog, 1009, "abc");
    SendMessage(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(m_session.Item(1009)), TRUE);
    EXPECT_EQ(m_session.FocusId(), 1009);
    // Moving to a field this way selects its text, here the three characters of "abc".
    EXPECT_EQ(SendDlgItemMessage(dialog, 1009, EM_GETSEL, 0, 0), MAKELONG(0, 3));
}

// In the about box command 2 is "Mehr...", the default button: Enter, Escape
// and Close all send it.
TEST(AboutKeyboard, EnterEscapeAndCloseAllSendCommandTwo)
{
    DialogSession session;
    ASSERT_NE(session.Open(100), nullptr);
    EXPECT_EQ(session.FocusId(), 2);
    session.Input("key RETURN\nkey ESCAPE\nclose");
    EXPECT_EQ(CommandIds(BN_CLICKED), (std::vector<int>{2, 2, 2}));
    for (const testing_support::Command& command : Commands())
        EXPECT_EQ(command.control, session.Item(2));
    // The focused button wins over the default one: Tab moves to OK, and Enter now sends IDOK
    // although command 2 was the default before.
    session.Input("key TAB\nkey RETURN");
    EXPECT_EQ(session.FocusId(), IDOK);
    EXPECT_EQ(CommandIds(BN_CLICKED).back(), IDOK);
}

}  // namespace
