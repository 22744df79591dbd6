// The edit control in the configuration dialog: typing, selecting with keys
// and the mouse, the selection on Tab and on a click, EM_SETSEL, UTF-8 text,
// EN_CHANGE and the text scrolled to keep the caret in view.
#include <gtest/gtest.h>

#include <string>

#include "platform/gdi/surface.h"
#include "platform/user/session.h"
#include "platform/user/window_record.h"
#include "tests/platform/user/dialog_session.h"

namespace {

using testing_support::CommandIds;
using testing_support::ControlRect;
using testing_support::DialogSession;

// Drives the edit fields of dialog 131 with scripted keys, text and mouse input, then asks the
// control itself what came of it. SetUp opens the dialog and gives one field the focus, so typed
// input lands there; the helpers then read text and selection by dialog id. Key cases run as a
// table, mouse cases turn client positions into screen points, and the caret tests search the
// pixels of the parent's surface. Selection positions count UTF-8 bytes, not characters.
constexpr int kField = 1006;  // the first picture field, 185 pixels wide

class EditField : public ::testing::Test {
protected:
    // googletest runs this before each test body and skips the body when an ASSERT here fails, so
    // no test works on a missing dialog or field.
    void SetUp() override
    {
        ASSERT_NE(m_session.Open(131), nullptr);
        // SetFocus returns the window that had the focus before, so a result other than null also
        // says that something held the focus once the dialog was open.
        ASSERT_NE(SetFocus(Field()), nullptr);
    }
    HWND Field(int id = kField) const { return m_session.Item(id); }
    std::string Text(int id = kField) const
    {
        char text[256];
        GetDlgItemText(m_session.Dialog(), id, text, sizeof text);
        return text;
    }
    // Passing 0 for both parameters makes EM_GETSEL answer through its result alone: start in the
    // low word, end in the high word. The start is the lower position, so the pair does not tell
    // at which end the caret is.
    std::pair<int, int> Selection(int id = kField) const
    {
        const DWORD selection = static_cast<DWORD>(SendMessage(Field(id), EM_GETSEL, 0, 0));
        return {LOWORD(selection), HIWORD(selection)};
    }
    void Select(int start, int end)
    {
        // This is the 16-bit form of EM_SETSEL, with both positions packed into lParam. The casts
        // keep -1 inside its own half: Select(2, -1) sends 0xFFFF in the high word and 2 in the
        // low word.
        SendMessage(Field(), EM_SETSEL, 0, MAKELPARAM(static_cast<WORD>(start), static_cast<WORD>(end)));
    }
    DialogSession m_session;
};

// With nothing selected, both ends of the selection are the caret position, here 8 after eight
// one-byte characters.
TEST_F(EditField, TypedTextGoesIn)
{
    m_session.Input("text Bild.bmp");
    EXPECT_EQ(Text(), "Bild.bmp");
    EXPECT_EQ(Selection(), std::make_pair(8, 8));
    EXPECT_EQ(GetWindowTextLength(Field()), 8);
}

struct KeyCase {
    std::string name;
    std::string start;  // set with SetDlgItemText; the caret is moved to the end first
    // Script commands, one per line, run after the caret has gone to the end.
    std::string input;
    std::string text;
    // Start and end in bytes, the lower one first even if the selection was made leftwards.
    std::pair<int, int> selection;
};

// googletest finds this by argument lookup and prints the name for a failing case instead of the
// raw bytes of the struct.
void PrintTo(const KeyCase& c, std::ostream* out)
{
    *out << c.name;
}

class EditKeys : public EditField, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(EditKeys, EditTheText)
{
    SetDlgItemText(m_session.Dialog(), kField, GetParam().start.c_str());
    // Setting the text leaves the caret at 0, so END must come first for cases such as "backspace"
    // to act on the last character. The line break separates it from the case's own commands.
    m_session.Input("key END\n" + GetParam().input);
    EXPECT_EQ(Text(), GetParam().text);
    EXPECT_EQ(Selection(), GetParam().selection);
}

// An umlaut takes two bytes, so from HOME two steps right in "L\xC3\xB6schen" go 0, 1, 3. In the
// "help" case two shift+LEFT select bytes 3 to 5 of "hello", and the typed p replaces "lo", which
// leaves the caret at 4.
INSTANTIATE_TEST_SUITE_P(
    Keys, EditKeys,
    ::testing::Values(
        KeyCase{.name = "backspace", .start = "abc", .input = "key BACK", .text = "ab", .selection = {2, 2}},
        KeyCase{.name = "delete at home",
                .start = "abc",
                .input = "key HOME\nkey DELETE",
                .text = "bc",
                .selection = {0, 0}},
        KeyCase{
            .name = "left then type", .start = "ac", .input = "key LEFT\ntext b", .text = "abc", .selection = {2, 2}},
        KeyCase{.name = "shift+left selects, typing replaces",
                .start = "hello",
                .input = "key shift+LEFT\nkey shift+LEFT\ntext p",
                .text = "help",
                .selection = {4, 4}},
        KeyCase{.name = "shift+home selects everything",
                .start = "hello",
                .input = "key shift+HOME",
                .text = "hello",
                .selection = {0, 5}},
        KeyCase{.name = "shift+end from home",
                .start = "hello",
                .input = "key HOME\nkey RIGHT\nkey shift+END",
                .text = "hello",
                .selection = {1, 5}},
        KeyCase{.name = "backspace takes a selection",
                .start = "hello",
                .input = "key shift+HOME\nkey BACK",
                .text = "",
                .selection = {0, 0}},
        KeyCase{.name = "right steps over an umlaut",
                .start = "L\xC3\xB6schen",
                .input = "key HOME\nkey RIGHT\nkey RIGHT",
                .text = "L\xC3\xB6schen",
                .selection = {3, 3}},
        KeyCase{.name = "backspace deletes the umlaut whole",
                .start = "L\xC3\xB6",
                .input = "key BACK",
                .text = "L",
                .selection = {1, 1}},
        KeyCase{.name = "typed umlauts are UTF-8",
                .start = "",
                .input = "text \xC3\xA4\xC3\xB6\xC3\xBC",
                .text = "\xC3\xA4\xC3\xB6\xC3\xBC",
                .selection = {6, 6}},
        KeyCase{.name = "shift+delete cuts nothing without a clipboard",
                .start = "abc",
                .input = "key shift+LEFT\nkey shift+DELETE",
                .text = "abc",
                .selection = {2, 3}},
        KeyCase{.name = "control characters type nothing",
                .start = "abc",
                .input = "key ctrl+A\nkey ctrl+V",
                .text = "abc",
                .selection = {3, 3}}));

TEST_F(EditField, SetSelThenTypeReplacesTheRange)
{
    SetDlgItemText(m_session.Dialog(), kField, "C:\\LOGOS\\A.BMP");
    // Bytes 3 to 8 are exactly "LOGOS": the name starts after the three bytes of "C:\\" and ends
    // before the next backslash.
    Select(3, 8);
    EXPECT_EQ(Selection(), std::make_pair(3, 8));
    m_session.Input("text BILDER");
    EXPECT_EQ(Text(), "C:\\BILDER\\A.BMP");
}

TEST_F(EditField, SetSelMinusOneSelectsToTheEndAndAStartOfMinusOneDeselects)
{
    SetDlgItemText(m_session.Dialog(), kField, "abcdef");
    Select(2, -1);
    EXPECT_EQ(Selection(), std::make_pair(2, 6));
    // A start of -1 drops the selection 2 to 6 and leaves the caret at 6, whatever the end value
    // says.
    Select(-1, 0);
    EXPECT_EQ(Selection(), std::make_pair(6, 6));
    Select(4, 1);  // backwards: the caret at 1
    EXPECT_EQ(Selection(), std::make_pair(1, 4));
    // Shift+LEFT moves the caret and leaves the other end alone, which shows where the caret is: 1
    // becomes 0 and the end stays 4. With the caret at 4 the result would have been 1 to 3.
    m_session.Input("key shift+LEFT");
    EXPECT_EQ(Selection(), std::make_pair(0, 4));
    // An end past the text is limited to its length, 6.
    Select(2, 500);
    EXPECT_EQ(Selection(), std::make_pair(2, 6));
}

TEST_F(EditField, SetSelInsideACharacterKeepsWholeCharacters)
{
    SetDlgItemText(m_session.Dialog(), kField, "L\xC3\xB6schen");
    // The umlaut fills bytes 1 and 2, so position 2 lies in its middle and moves back to 1, where
    // the character begins.
    Select(2, 2);
    EXPECT_EQ(Selection(), std::make_pair(1, 1));
}

TEST_F(EditField, SetTextPutsTheCaretAtTheStart)
{
    // Typing first moves the caret to 3; without it, a caret that had never left 0 would pass as
    // well.
    m_session.Input("text abc");
    SetDlgItemText(m_session.Dialog(), kField, "xyz");
    EXPECT_EQ(Selection(), std::make_pair(0, 0));
}

TEST_F(EditField, TabIntoAFieldSelectsItsWholeText)
{
    SetDlgItemText(m_session.Dialog(), 1007, "QRLO2_NE.BMP");
    m_session.Input("key TAB");
    EXPECT_EQ(m_session.FocusId(), 1007);
    // The name has 12 bytes, so 0 to 12 is all of it, and the text typed next replaces it rather
    // than being added.
    EXPECT_EQ(Selection(1007), std::make_pair(0, 12));
    m_session.Input("text x.bmp");
    EXPECT_EQ(Text(1007), "x.bmp");
}

// Counterpart to the Tab test: the focus arrives here too, but the place of the click decides the
// caret, and nothing is selected.
TEST_F(EditField, AClickPutsTheCaretWithoutSelectingEverything)
{
    SetDlgItemText(m_session.Dialog(), 1003, "42");
    RECT rect;
    GetClientRect(Field(1003), &rect);
    // Far right of the text: the caret goes to the end.
    m_session.Click(1003, rect.right - 4, rect.bottom / 2);
    EXPECT_EQ(m_session.FocusId(), 1003);
    EXPECT_EQ(Selection(1003), std::make_pair(2, 2));
    // Left of the text: to the start.
    m_session.Click(1003, 1, rect.bottom / 2);
    EXPECT_EQ(Selection(1003), std::make_pair(0, 0));
}

TEST_F(EditField, ADoubleClickSelectsTheWordSoTypingReplacesIt)
{
    SetDlgItemText(m_session.Dialog(), 1003, "20");
    RECT rect;
    GetClientRect(Field(1003), &rect);
    const POINT on = m_session.ScreenPoint(1003, 6, rect.bottom / 2);
    const std::string click = "down left\nup left\n";
    m_session.Input("move " + std::to_string(on.x) + " " + std::to_string(on.y) + "\n" + click + click);
    EXPECT_EQ(Selection(1003), std::make_pair(0, 2));
    m_session.Input("text 35");
    EXPECT_EQ(Text(1003), "35");
}

TEST_F(EditField, DraggingTheMouseSelects)
{
    SetDlgItemText(m_session.Dialog(), kField, "abcdef");
    RECT rect;
    GetClientRect(Field(), &rect);
    // The script's move command takes screen positions, so points inside the field have to be
    // converted first.
    const POINT left = m_session.ScreenPoint(kField, 1, rect.bottom / 2);
    // Past the right edge of the field: the capture keeps the field listening.
    const POINT outside = m_session.ScreenPoint(kField, rect.right + 40, rect.bottom / 2);
    // The button goes down left of the text and comes up 40 pixels beyond the field, so the
    // selection must run on to the last character, 6.
    m_session.Input("move " + std::to_string(left.x) + " " + std::to_string(left.y) + "\ndown left\nmove " +
                    std::to_string(outside.x) + " " + std::to_string(outside.y) + "\nup left");
    EXPECT_EQ(Selection(), std::make_pair(0, 6));
    m_session.Input("text z");
    EXPECT_EQ(Text(), "z");
}

TEST_F(EditField, ShiftClickExtendsTheSelection)
{
    SetDlgItemText(m_session.Dialog(), kField, "abcdef");
    // Puts the caret at 1, which becomes the fixed end that the shifted click extends from.
    m_session.Input("key HOME\nkey RIGHT");
    RECT rect;
    GetClientRect(Field(), &rect);
    const POINT right = m_session.ScreenPoint(kField, rect.right - 3, rect.bottom / 2);
    m_session.Input("move " + std::to_string(right.x) + " " + std::to_string(right.y));
    // Shift is held down while the button goes down and up.
    backend::Event shift;
    // Fed by hand because a scripted "shift+" key presses and releases Shift around that one key,
    // while here it has to stay down across both button events. The button events set no modifiers
    // themselves.
    shift.kind = backend::EventKind::Key;
    shift.vk = VK_SHIFT;
    shift.bDown = true;
    shift.modifiers = backend::kModShift;
    m_session.Feed(shift);
    backend::Event button;
    button.kind = backend::EventKind::MouseButton;
    button.pt = right;
    button.bDown = true;
    m_session.Feed(button);
    button.bDown = false;
    m_session.Feed(button);
    EXPECT_EQ(Selection(), std::make_pair(1, 6));
}

TEST_F(EditField, ChangesAreAnnouncedWithEnChange)
{
    m_session.Input("text ab\nkey BACK\nkey LEFT");
    SetDlgItemText(m_session.Dialog(), kField, "new");
    // Four notices: one each for a, b, the backspace and SetDlgItemText. The LEFT key changes no
    // text and adds none.
    EXPECT_EQ(CommandIds(EN_CHANGE), (std::vector<int>{kField, kField, kField, kField}));
}

TEST_F(EditField, GetTextNeverCutsACharacter)
{
    SetDlgItemText(m_session.Dialog(), kField, "L\xC3\xB6schen");
    char buffer[4] = {'#', '#', '#', '#'};
    // A size of 3 leaves two bytes before the terminating null: "L" and only half of the umlaut.
    // The half is dropped, so one byte is returned, and the '#' in buffer[3] shows that nothing
    // was written past the given size.
    EXPECT_EQ(GetDlgItemText(m_session.Dialog(), kField, buffer, 3), 1);
    EXPECT_STREQ(buffer, "L");
    EXPECT_EQ(buffer[3], '#');
    EXPECT_EQ(GetWindowTextLength(Field()), 8);
}

// The caret is a line of the text's full height, which no letter draws; it
// lies in the column returned, or -1 when it does not show.
int CaretColumn(HWND field)
{
    const user::WindowRecord* record = user::LookUpWindow(field);
    // The field is searched on its parent's surface, with rcWindow used directly as coordinates
    // there; only the result is made relative to the field's left edge.
    const Surface* surface = record ? user::WindowSurface(record->parent) : nullptr;
    if (!record || !surface) return -1;
    const RECT rect = record->rcWindow;
    // The outer two pixels on each side are left out, since a dark vertical frame line would
    // otherwise count as a caret.
    for (int x = rect.left + 2; x < rect.right - 2; ++x) {
        int run = 0;
        for (int y = rect.top + 2; y < rect.bottom - 2; ++y) {
            // Counts black pixels in an unbroken run down the column; a pixel of another colour
            // starts the count again, so 13 scattered ones do not pass.
            run = surface->At(x, y) == 0 ? run + 1 : 0;
            if (run >= 13) return x - rect.left;
        }
    }
    return -1;
}

TEST_F(EditField, TheTextScrollsToKeepTheCaretInView)
{
    const int width = ControlRect(Field(1002)).right - ControlRect(Field(1002)).left;
    ASSERT_NE(SetFocus(Field(1002)), nullptr);
    // Forty wide letters do not fit the field, so the caret can only show if the text moves left
    // under it.
    m_session.Input("text " + std::string(40, 'm'));
    const int atEnd = CaretColumn(Field(1002));
    EXPECT_GT(atEnd, width / 2);
    EXPECT_LT(atEnd, width - 2);
    m_session.Input("key HOME");
    const int atHome = CaretColumn(Field(1002));
    EXPECT_GE(atHome, 0);
    EXPECT_LT(atHome, 6);
    // With the text scrolled back, the caret at the end is in view again.
    m_session.Input("key END");
    EXPECT_EQ(CaretColumn(Field(1002)), atEnd);
}

TEST_F(EditField, TheCaretShowsOnlyWithTheFocus)
{
    m_session.Input("text ab");
    // Must hold first, because -1 is also what CaretColumn returns when it finds no window record
    // or surface.
    EXPECT_GE(CaretColumn(Field()), 0);
    m_session.Input("key TAB");
    EXPECT_EQ(CaretColumn(Field()), -1);
}

}  // namespace
