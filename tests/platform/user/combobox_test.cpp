// The drop-down list: its field, the keys closed and open, the mouse, and
// where its list opens.
#include <string>
#include <vector>

#include "tests/platform/user/list_fixture.h"

using namespace testing_support;

namespace {

// Drives a drop-down list with window messages and checks the selection, the open state, the
// notifications the parent hears and the place of the list window. MakeCombo builds a focused box
// with three entries and entry 0 selected, and clears the recording last, so that a test hears
// just what its own input causes. The list box is a sibling of the combo box, found among the
// parent's children. While the list is open, the selection read back is the highlight; closing
// either keeps it or goes back to the earlier choice.
class DropDown : public ListFixture {
protected:
    // 150 pixels of extent: the field and an open list of several rows.
    HWND MakeCombo(int y = 20)
    {
        // Without CBS_SORT the entries keep the order in which they are added, which the indexes 0
        // to 2 in the tests depend on.
        HWND combo = Make("ComboBox", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 20, y, 200, 150);
        // The trailing space of each entry is part of its text and counts in the lengths checked
        // below: "Photo CD (*.pcd) " has 17 characters, not 16.
        Add(combo, {"Rasterbilder (*.bmp;*.dib;*.pcx;*.gif) ", "Photo CD (*.pcd) ", "Alle Dateien (*.*) "},
            CB_ADDSTRING);
        SendMessage(combo, CB_SETCURSEL, 0, 0);
        SetFocus(combo);
        // Comes last so that nothing the setup may have caused is left in the recording; the tests
        // compare whole notification lists.
        ClearRecording();
        return combo;
    }

    // The list box that opens under the field.
    HWND OpenList() const
    {
        // The first list box among the parent's children is taken, visible or not, so the closed
        // state can be checked too. A second list box under the same parent would make the result
        // ambiguous.
        for (HWND child : user::LookUpWindow(m_parent)->children)
            if (user::LookUpWindow(child)->pClass->name == "ListBox") return child;
        return nullptr;
    }

    bool IsOpen(HWND combo) const { return SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0) != FALSE; }
    // With the list open this gives the highlighted item, which may still be dropped when the list
    // closes.
    static int Selection(HWND combo) { return static_cast<int>(SendMessage(combo, CB_GETCURSEL, 0, 0)); }

    // A point of item `index` of the open list, in the combo box's client coordinates.
    POINT ItemInCombo(HWND combo, int index) const
    {
        // The list has a place only once it is open, so call this after opening. Adding the list's
        // corner and subtracting the field's turns a point of the list into one relative to the
        // field; the tests send mouse input over the list to the combo box.
        const POINT middle = ItemMiddle(OpenList(), index);
        const RECT list = WindowRect(OpenList()), field = WindowRect(combo);
        // The sums are int, and brace initialisation does not narrow silently, hence the casts to
        // 16 bits.
        return POINT{static_cast<std::int16_t>(middle.x + list.left - field.left),
                     static_cast<std::int16_t>(middle.y + list.top - field.top)};
    }
};

TEST_F(DropDown, FieldShowsTheSelectionAndShrinksToOneLine)
{
    HWND combo = MakeCombo();
    EXPECT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 3);
    char text[64] = {};
    EXPECT_EQ(SendMessage(combo, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(text)), 17);
    EXPECT_STREQ(text, "Photo CD (*.pcd) ");
    EXPECT_EQ(SendMessage(combo, CB_GETLBTEXTLEN, 2, 0), 19);
    // Three entries have the indexes 0 to 2, so 3 is the first one out of range.
    EXPECT_EQ(SendMessage(combo, CB_GETLBTEXT, 3, reinterpret_cast<LPARAM>(text)), CB_ERR);
    EXPECT_EQ(GetWindowTextLength(combo), 39);
    GetWindowText(combo, text, sizeof text);
    EXPECT_STREQ(text, "Rasterbilder (*.bmp;*.dib;*.pcx;*.gif) ");
    const RECT field = WindowRect(combo);
    EXPECT_LT(field.bottom - field.top, 40) << "the extent is for the open list, not the field";
    EXPECT_GT(field.bottom - field.top, 12);
    // The list box exists from the start and is merely hidden while closed.
    EXPECT_FALSE(user::LookUpWindow(OpenList())->bVisible);
}

TEST_F(DropDown, ClosedArrowsChangeTheSelectionAndAnnounceIt)
{
    HWND combo = MakeCombo();
    // The selection runs 0, 1, 2 and stays at 2 on the third key.
    Key(combo, VK_DOWN);
    Key(combo, VK_DOWN);
    Key(combo, VK_DOWN);  // at the last item: nothing happens
    EXPECT_EQ(Selection(combo), 2);
    Key(combo, VK_UP);
    EXPECT_EQ(Selection(combo), 1);
    // The lower-case letter finds "Alle Dateien", so case does not matter in the search.
    SendMessage(combo, WM_CHAR, 'a', 1);
    EXPECT_EQ(Selection(combo), 2) << "the first letter";
    // Five inputs give four notifications: two for Down, one for Up and one for the letter. The
    // third Down changed nothing and stays silent.
    EXPECT_EQ(Notifications(), (std::vector<WORD>{CBN_SELCHANGE, CBN_SELCHANGE, CBN_SELCHANGE, CBN_SELCHANGE}));
    EXPECT_FALSE(IsOpen(combo));
    // An exact comparison, since an additional DLGC_WANTALLKEYS would take Enter, Escape and Tab
    // away from the dialog.
    EXPECT_EQ(SendMessage(combo, WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS | DLGC_WANTCHARS)
        << "Enter, Escape and Tab stay the dialog's";
}

struct OpenCase {
    const char* name;
    std::vector<std::pair<UINT, WPARAM>> keys;  // after opening with Alt+Down
    bool open;
    // The highlight if the list is still open at the end, otherwise the final choice.
    int selected;
    std::vector<WORD> heard;  // after CBN_DROPDOWN
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// OpenCase. Failures then show the name of the case instead of raw bytes.
void PrintTo(const OpenCase& c, std::ostream* out)
{
    *out << c.name;
}

// DropDown already brings the test base class, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second one.
class DropDownKeys : public DropDown, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(DropDownKeys, ChooseOrKeepTheSelection)
{
    const OpenCase& c = GetParam();
    HWND combo = MakeCombo();
    // With Alt held, a key arrives as WM_SYSKEYDOWN, which is what tells Alt+Down from a plain
    // Down.
    Key(combo, VK_DOWN, WM_SYSKEYDOWN);
    ASSERT_TRUE(IsOpen(combo));
    EXPECT_TRUE(user::LookUpWindow(OpenList())->bVisible);
    // An open list claims Enter, Escape and Tab for itself. The mask ignores other bits of the
    // answer.
    EXPECT_EQ(SendMessage(combo, WM_GETDLGCODE, 0, 0) & DLGC_WANTALLKEYS, DLGC_WANTALLKEYS);
    for (const auto& [message, key] : c.keys)
        Key(combo, key, message);
    EXPECT_EQ(IsOpen(combo), c.open);
    EXPECT_EQ(user::LookUpWindow(OpenList())->bVisible, c.open);
    EXPECT_EQ(Selection(combo), c.selected);
    std::vector<WORD> heard = {CBN_DROPDOWN};
    heard.insert(heard.end(), c.heard.begin(), c.heard.end());
    EXPECT_EQ(Notifications(), heard);
}

// Function key codes are consecutive, so F4 is 0x70 + 3 = 0x73.
constexpr WPARAM kF4 = VK_F1 + 3;

// CBN_CLOSEUP comes before CBN_SELCHANGE, and the latter is left out when the item is the old one.
// End moves the highlight from 0 to 2: F4 then keeps 2, while Escape goes back to 0.
INSTANTIATE_TEST_SUITE_P(Table, DropDownKeys,
                         ::testing::Values(OpenCase{.name = "Down moves the highlight only",
                                                    .keys = {{WM_KEYDOWN, VK_DOWN}},
                                                    .open = true,
                                                    .selected = 1,
                                                    .heard = {}},
                                           OpenCase{.name = "Enter chooses",
                                                    .keys = {{WM_KEYDOWN, VK_DOWN}, {WM_KEYDOWN, VK_RETURN}},
                                                    .open = false,
                                                    .selected = 1,
                                                    .heard = {CBN_CLOSEUP, CBN_SELCHANGE}},
                                           OpenCase{.name = "Escape keeps the old one",
                                                    .keys = {{WM_KEYDOWN, VK_END}, {WM_KEYDOWN, VK_ESCAPE}},
                                                    .open = false,
                                                    .selected = 0,
                                                    .heard = {CBN_CLOSEUP}},
                                           OpenCase{.name = "F4 chooses",
                                                    .keys = {{WM_KEYDOWN, VK_END}, {WM_KEYDOWN, kF4}},
                                                    .open = false,
                                                    .selected = 2,
                                                    .heard = {CBN_CLOSEUP, CBN_SELCHANGE}},
                                           OpenCase{.name = "Alt+Up chooses",
                                                    .keys = {{WM_KEYDOWN, VK_DOWN}, {WM_SYSKEYDOWN, VK_UP}},
                                                    .open = false,
                                                    .selected = 1,
                                                    .heard = {CBN_CLOSEUP, CBN_SELCHANGE}},
                                           OpenCase{.name = "Enter on the same item announces no change",
                                                    .keys = {{WM_KEYDOWN, VK_RETURN}},
                                                    .open = false,
                                                    .selected = 0,
                                                    .heard = {CBN_CLOSEUP}},
                                           OpenCase{.name = "Tab chooses and moves on",
                                                    .keys = {{WM_KEYDOWN, VK_DOWN}, {WM_KEYDOWN, VK_TAB}},
                                                    .open = false,
                                                    .selected = 1,
                                                    .heard = {CBN_CLOSEUP, CBN_SELCHANGE}}));

TEST_F(DropDown, F4OpensAndLosingTheFocusCloses)
{
    HWND combo = MakeCombo();
    Key(combo, kF4);
    EXPECT_TRUE(IsOpen(combo));
    Key(combo, VK_DOWN);
    // Down has moved the highlight to 1; losing the focus drops it like Escape does, and the
    // selection is 0 again.
    SetFocus(m_parent);
    EXPECT_FALSE(IsOpen(combo));
    EXPECT_EQ(Selection(combo), 0) << "nothing was chosen";
}

TEST_F(DropDown, ClickOpensAndAClickOnAnItemChoosesIt)
{
    HWND combo = MakeCombo();
    SendMessage(combo, WM_LBUTTONDOWN, MK_LBUTTON, At(10, 5));
    SendMessage(combo, WM_LBUTTONUP, 0, At(10, 5));
    ASSERT_TRUE(IsOpen(combo)) << "letting go of the opening click leaves the list open";
    const RECT list = WindowRect(OpenList()), field = WindowRect(combo);
    EXPECT_EQ(list.top, field.bottom) << "the list opens under the field";
    // The front of the child list is the top of the stacking order.
    EXPECT_EQ(user::LookUpWindow(m_parent)->children.front(), OpenList()) << "above the other controls";
    // Taken after the opening click, because the point depends on where the list now lies.
    const POINT third = ItemInCombo(combo, 2);
    SendMessage(combo, WM_MOUSEMOVE, 0, At(third.x, third.y));
    EXPECT_EQ(Selection(combo), 2) << "the highlight follows the mouse";
    SendMessage(combo, WM_LBUTTONDOWN, MK_LBUTTON, At(third.x, third.y));
    SendMessage(combo, WM_LBUTTONUP, 0, At(third.x, third.y));
    EXPECT_FALSE(IsOpen(combo));
    EXPECT_EQ(Selection(combo), 2);
    EXPECT_EQ(Notifications(), (std::vector<WORD>{CBN_DROPDOWN, CBN_CLOSEUP, CBN_SELCHANGE}));
}

TEST_F(DropDown, PressDragAndReleaseOnAnItemChoosesIt)
{
    HWND combo = MakeCombo();
    SendMessage(combo, WM_LBUTTONDOWN, MK_LBUTTON, At(10, 5));
    // No button-up is sent between the opening press and this point, so the whole gesture is one
    // drag and its release makes the choice.
    const POINT second = ItemInCombo(combo, 1);
    SendMessage(combo, WM_MOUSEMOVE, MK_LBUTTON, At(second.x, second.y));
    SendMessage(combo, WM_LBUTTONUP, 0, At(second.x, second.y));
    EXPECT_FALSE(IsOpen(combo));
    EXPECT_EQ(Selection(combo), 1);
}

TEST_F(DropDown, ClickOutsideClosesWithoutAChoice)
{
    HWND combo = MakeCombo();
    SendMessage(combo, WM_LBUTTONDOWN, MK_LBUTTON, At(10, 5));
    SendMessage(combo, WM_LBUTTONUP, 0, At(10, 5));
    const POINT third = ItemInCombo(combo, 2);
    SendMessage(combo, WM_MOUSEMOVE, 0, At(third.x, third.y));
    // The field is 200 pixels wide, so x = 300 lies past its right edge, while y is still level
    // with the third item. The press alone closes the list, and the highlight on item 2 is dropped
    // in favour of 0.
    SendMessage(combo, WM_LBUTTONDOWN, MK_LBUTTON, At(300, third.y));  // beside the list
    EXPECT_FALSE(IsOpen(combo));
    EXPECT_EQ(Selection(combo), 0);
    EXPECT_EQ(Notifications(), (std::vector<WORD>{CBN_DROPDOWN, CBN_CLOSEUP}));
}

// With no room below the field the list opens above it; with room on
// neither side it shows what fits on the roomier one.
TEST_F(DropDown, OpensUpwardsWithoutRoomBelow)
{
    HWND combo = MakeCombo(260);
    Key(combo, kF4);
    const RECT list = WindowRect(OpenList()), field = WindowRect(combo);
    EXPECT_EQ(list.bottom, field.top);
    EXPECT_GE(list.top, 0);
    RECT parent;
    GetClientRect(m_parent, &parent);
    EXPECT_LE(list.bottom, parent.bottom);
    // Two pixels of the height are not rows. With rows of 13 pixels, a list 41 high gives (41 - 2)
    // / 13 = 3, so no entry is cut off.
    const int rows = (list.bottom - list.top - 2) / user::ListItemHeight(OpenList());
    EXPECT_EQ(rows, 3);
}

}  // namespace
