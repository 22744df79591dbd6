// The list box: its messages, the keys, typing a first letter, the mouse, the
// scroll bar, and how it draws its selection.
#include <string>
#include <vector>

#include "platform/user/session.h"
#include "tests/platform/user/list_fixture.h"

using namespace testing_support;

namespace {

// Asks for the length first, so that the buffer is large enough, and turns an index without an
// item into a marker text that shows up in a failed comparison.
std::string TextAt(HWND list, int index)
{
    const LRESULT length = SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length < 0) return "<LB_ERR>";
    // One character more than the length, for the terminating zero that LB_GETTEXT writes; the
    // resize below takes it off again.
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

std::vector<std::string> Texts(HWND list)
{
    std::vector<std::string> texts;
    const int count = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
        texts.push_back(TextAt(list, i));
    return texts;
}

// LB_ERR, which is -1, when nothing is selected.
int Selection(HWND list)
{
    return static_cast<int>(SendMessage(list, LB_GETCURSEL, 0, 0));
}

// As an index, -1 has a meaning of its own in several messages: insert at the end, select nothing,
// or search from the first item.
constexpr WPARAM kNone = static_cast<WPARAM>(-1);

class ListBox : public ListFixture {
protected:
    // 100 pixels high in a font of some 13 pixels: several rows, not all of 40 items.
    HWND MakeList(DWORD style = LBS_NOTIFY | WS_BORDER | WS_VSCROLL)
    {
        return Make("ListBox", style, 10, 10, 150, 100);
    }
};

TEST_F(ListBox, AddsInsertsSortsAndResets)
{
    HWND list = MakeList();
    // Both adding and inserting answer with the index the item got. Without LBS_SORT an added text
    // goes to the end, so "a" lands behind "b".
    EXPECT_EQ(SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("b")), 0);
    EXPECT_EQ(SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("a")), 1);
    EXPECT_EQ(SendMessage(list, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("first")), 0);
    // Three items are there already, so the one put at the end gets index 3.
    EXPECT_EQ(SendMessage(list, LB_INSERTSTRING, kNone, reinterpret_cast<LPARAM>("last")), 3);
    // Only 0 to 4 would be a place among four items. Index 9 is refused, and the comparison below
    // shows that nothing was added.
    EXPECT_EQ(SendMessage(list, LB_INSERTSTRING, 9, reinterpret_cast<LPARAM>("x")), LB_ERR);
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"first", "b", "a", "last"}));
    // With four items the last index is 3, so 4 is the first one that must fail.
    EXPECT_EQ(SendMessage(list, LB_GETTEXTLEN, 4, 0), LB_ERR);
    EXPECT_EQ(SendMessage(list, LB_RESETCONTENT, 0, 0), LB_OKAY);
    EXPECT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(Selection(list), LB_ERR);

    // The second list has the same parent and id as the first; only its handle tells them apart,
    // which is enough here because no notifications are read.
    HWND sorted = Make("ListBox", LBS_SORT, 200, 10, 100, 100);
    // "apfel" comes before "APFEL" in the input and must stay before it. "Äpfel" goes behind
    // "Zebra", so the umlaut is not sorted as an A.
    Add(sorted, {"Zebra", "apfel", "Äpfel", "Birne", "APFEL"});
    // Without regard to case; equal texts keep the order they came in.
    EXPECT_EQ(Texts(sorted), (std::vector<std::string>{"apfel", "APFEL", "Birne", "Zebra", "Äpfel"}));
}

TEST_F(ListBox, SelectionFollowsInsertsAndAnswersAsThePlatformDoes)
{
    HWND list = MakeList();
    Add(list, {"a", "b", "c"});
    EXPECT_EQ(SendMessage(list, LB_SETCURSEL, 1, 0), 1);
    // The selection belongs to the item, not to the index: "b" moves from 1 to 2 when a text is
    // put in front of it, and the selected index has to move along.
    SendMessage(list, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("new"));
    EXPECT_EQ(Selection(list), 2) << "the selected item keeps its selection";
    // The list now holds four items, so 4 is one past the end. The call fails and must leave the
    // old selection alone.
    EXPECT_EQ(SendMessage(list, LB_SETCURSEL, 4, 0), LB_ERR);
    EXPECT_EQ(Selection(list), 2);
    // Clearing the selection also answers LB_ERR although it succeeds. The return value is
    // therefore the same as for a bad index, and only asking for the selection afterwards tells
    // the two apart.
    EXPECT_EQ(SendMessage(list, LB_SETCURSEL, kNone, 0), LB_ERR);
    EXPECT_EQ(Selection(list), LB_ERR);
    EXPECT_TRUE(Notifications().empty()) << "changes the program makes are not announced";
}

TEST_F(ListBox, FindsByStartWithoutRegardToCaseRoundToTheTop)
{
    HWND list = MakeList();
    Add(list, {"Apfel", "Birne", "apfelsine", "Banane"});
    // The search begins with the item behind `after`, runs to the end, goes on from the top and
    // comes to `after` itself last. From 2 with "apf" it passes "Banane" at 3 and then finds
    // "Apfel" at 0.
    auto find = [&](WPARAM after, const char* prefix) {
        return SendMessage(list, LB_FINDSTRING, after, reinterpret_cast<LPARAM>(prefix));
    };
    EXPECT_EQ(find(kNone, "APF"), 0);
    EXPECT_EQ(find(0, "apf"), 2);
    EXPECT_EQ(find(2, "apf"), 0);
    EXPECT_EQ(find(kNone, "b"), 1);
    EXPECT_EQ(find(1, "B"), 3);
    EXPECT_EQ(find(kNone, "Kirsche"), LB_ERR);
    // An item has to start with the whole text looked for. "apfelsine" is shorter than
    // "Apfelsinen", so it is no match even though it agrees as far as it goes.
    EXPECT_EQ(find(kNone, "Apfelsinen"), LB_ERR);
}

// 32767 items have the indexes 0 to 32766. The next one is refused with LB_ERRSPACE rather than
// LB_ERR, and the count must not change.
TEST_F(ListBox, HoldsNoMoreItemsThanA16BitIndexCounts)
{
    HWND list = Make("ListBox", 0, 10, 10, 100, 100);
    LRESULT last = 0;
    for (int i = 0; i < 32767; ++i)
        last = SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("x"));
    EXPECT_EQ(last, 32766);
    EXPECT_EQ(SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("one too many")), LB_ERRSPACE);
    EXPECT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 32767);
}

// One key press on a list of 40 items. Most rows name the expected index directly; the page keys
// use a marker in `selected`, because their result depends on the row height, which is known only
// once the list exists.
struct KeyCase {
    const char* name;
    int start;  // -1: nothing selected
    WPARAM key;
    int selected;
    bool announced;
};

// Googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// KeyCase; a failure then shows the case's name instead of its bytes.
void PrintTo(const KeyCase& c, std::ostream* out)
{
    *out << c.name;
}

// ListBox is already a test class, so only the parameter interface is added. TestWithParam would
// bring in a second Test base.
class ListKeys : public ListBox, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(ListKeys, MoveTheSelectionAndAnnounceAChange)
{
    const KeyCase& c = GetParam();
    HWND list = MakeList();
    for (int i = 0; i < 40; ++i)
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(("item " + std::to_string(i)).c_str()));
    // With -1 the list is left as created, without a selection.
    if (c.start >= 0) SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(c.start), 0);
    RECT row{};
    SendMessage(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row));
    // Only whole rows count. If a row is 13 pixels high, 94 / 13 gives 7.
    const int rows = (100 - 2 - 4) / (row.bottom - row.top);  // the border takes 2 pixels a side
    ClearRecording();
    Key(list, c.key);
    // A page moves by one row less than are visible, so that one row stays in sight as a link.
    // With 7 rows, Page Down from 5 gives 11 and Page Up from 30 gives 24.
    const int expected = c.selected == 100 ? 5 + rows - 1 : c.selected == -100 ? 30 - (rows - 1) : c.selected;
    EXPECT_EQ(Selection(list), expected);
    // The whole list of codes is compared, so a key that leaves the selection where it was must
    // send nothing, and one that moves it must send exactly one code.
    EXPECT_EQ(Notifications(), c.announced ? std::vector<WORD>{LBN_SELCHANGE} : std::vector<WORD>{});
    // The rows in view are top to top + rows - 1. A key that moved the selection out of them
    // without scrolling would fail one of the two checks below.
    const int top = static_cast<int>(SendMessage(list, LB_GETTOPINDEX, 0, 0));
    EXPECT_LE(top, expected) << "the selection is shown";
    EXPECT_GT(top + rows, expected) << "the selection is shown";
}

// 100 and -100 stand for a page down from 5 and a page up from 30.
INSTANTIATE_TEST_SUITE_P(
    Table, ListKeys,
    ::testing::Values(
        KeyCase{.name = "Down with nothing selected takes the first",
                .start = -1,
                .key = VK_DOWN,
                .selected = 0,
                .announced = true},
        KeyCase{.name = "Up with nothing selected takes the first",
                .start = -1,
                .key = VK_UP,
                .selected = 0,
                .announced = true},
        KeyCase{.name = "Down", .start = 3, .key = VK_DOWN, .selected = 4, .announced = true},
        KeyCase{.name = "Right", .start = 3, .key = VK_RIGHT, .selected = 4, .announced = true},
        KeyCase{.name = "Up", .start = 3, .key = VK_UP, .selected = 2, .announced = true},
        KeyCase{.name = "Left", .start = 3, .key = VK_LEFT, .selected = 2, .announced = true},
        KeyCase{.name = "Up at the top stays", .start = 0, .key = VK_UP, .selected = 0, .announced = false},
        KeyCase{.name = "Down at the bottom stays", .start = 39, .key = VK_DOWN, .selected = 39, .announced = false},
        KeyCase{.name = "Home", .start = 20, .key = VK_HOME, .selected = 0, .announced = true},
        KeyCase{.name = "End", .start = 2, .key = VK_END, .selected = 39, .announced = true},
        KeyCase{.name = "Page Down", .start = 5, .key = VK_NEXT, .selected = 100, .announced = true},
        KeyCase{.name = "Page Up", .start = 30, .key = VK_PRIOR, .selected = -100, .announced = true},
        KeyCase{.name = "Page Up near the top", .start = 2, .key = VK_PRIOR, .selected = 0, .announced = true},
        KeyCase{.name = "Page Down near the end", .start = 37, .key = VK_NEXT, .selected = 39, .announced = true},
        KeyCase{.name = "another key does nothing", .start = 3, .key = 'A', .selected = 3, .announced = false}));

// Each search starts behind the current selection. From 0, 'A' passes "[Birne]", "banane" and
// "Kirsche" and stops at "apricot", 4; the next 'a' goes round to 0, since "Ärger" does not count
// as an A.
TEST_F(ListBox, TypedCharacterSelectsTheNextItemStartingWithItRoundToTheTop)
{
    HWND list = MakeList();
    Add(list, {"Apfel", "[Birne]", "banane", "Kirsche", "apricot", "[..]", "Ärger"});
    struct Step {
        char32_t typed;
        int selected;
    };
    // A leading '[' (how folders are shown) is passed over; case does not count.
    const Step steps[] = {{.typed = 'a', .selected = 0}, {.typed = 'A', .selected = 4},  {.typed = 'a', .selected = 0},
                          {.typed = 'b', .selected = 1}, {.typed = 'B', .selected = 2},  {.typed = 'b', .selected = 1},
                          {.typed = 'x', .selected = 1}, {.typed = U'ä', .selected = 6}, {.typed = U'Ä', .selected = 6},
                          {.typed = '.', .selected = 5}};
    // The steps share one list and each starts from the selection the last one left, so their
    // order matters. 'x' matches nothing and keeps 1; the second umlaut comes all the way round to
    // 6, the only match.
    for (const Step& step : steps) {
        SendMessage(list, WM_CHAR, step.typed, 1);
        EXPECT_EQ(Selection(list), step.selected) << "after typing U+" << std::hex << static_cast<unsigned>(step.typed);
    }
}

TEST_F(ListBox, ClickSelectsAndAnnouncesOnlyWithNotify)
{
    // LBS_NOTIFY is not zero, so the style itself serves below as the condition for expecting a
    // code.
    for (DWORD style : {DWORD{LBS_NOTIFY}, DWORD{0}}) {
        HWND list = Make("ListBox", style, 10, 10, 150, 100);
        Add(list, {"a", "b", "c"});
        const POINT middle = ItemMiddle(list, 2);
        // Sent straight to the list, so the coordinates are its own client coordinates and no
        // message loop is needed.
        SendMessage(list, WM_LBUTTONDOWN, MK_LBUTTON, At(middle.x, middle.y));
        SendMessage(list, WM_LBUTTONUP, 0, At(middle.x, middle.y));
        EXPECT_EQ(Selection(list), 2);
        EXPECT_EQ(GetFocus(), list) << "a click gives the list the focus";
        EXPECT_EQ(Notifications(), style ? std::vector<WORD>{LBN_SELCHANGE} : std::vector<WORD>{});
        // Below the last item nothing is hit.
        SendMessage(list, WM_LBUTTONDOWN, MK_LBUTTON, At(middle.x, 90));
        SendMessage(list, WM_LBUTTONUP, 0, At(middle.x, 90));
        EXPECT_EQ(Selection(list), 2);
        // The next round makes its list at the same place with the same id. Make clears the
        // recording again, so the codes of one round do not count in the other.
        DestroyWindow(list);
    }
}

// Unlike the tests that send mouse messages themselves, this one goes through scripted input,
// since it is the time between presses that makes a double click.
TEST_F(ListBox, DoubleClickIsAnnouncedAfterTheSelection)
{
    HWND list = MakeList();
    Add(list, {"a", "b", "c"});
    const POINT middle = ItemMiddle(list, 1);
    const user::WindowRecord* record = user::LookUpWindow(list);
    ASSERT_NE(record, nullptr);
    // The script moves the mouse on the screen, while ItemMiddle answers in client coordinates, so
    // the list's origin has to be added.
    const POINT screen = user::ScreenOrigin(*record);
    const std::string at = std::to_string(screen.x + middle.x) + " " + std::to_string(screen.y + middle.y);
    // The times are milliseconds. The second press follows the first after 90 and the third
    // follows the second after 700.
    m_session.Script("100 move " + at + "\n110 down left\n120 up left\n200 down left\n210 up left\n" +
                     "900 down left\n910 up left\n");
    m_session.RunMessageLoop();
    EXPECT_EQ(Selection(list), 1);
    // The second press within the double-click time is the double click; the
    // third, long after, is a plain click again.
    EXPECT_EQ(Notifications(), (std::vector<WORD>{LBN_SELCHANGE, LBN_DBLCLK}));
}

TEST_F(ListBox, DragAlongSelectsAndScrollsPastTheBottom)
{
    HWND list = MakeList();
    for (int i = 0; i < 40; ++i)
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("row"));
    const POINT first = ItemMiddle(list, 0), third = ItemMiddle(list, 2);
    SendMessage(list, WM_LBUTTONDOWN, MK_LBUTTON, At(first.x, first.y));
    SendMessage(list, WM_MOUSEMOVE, MK_LBUTTON, At(third.x, third.y));
    EXPECT_EQ(Selection(list), 2);
    // The list is only 100 pixels high, so 150 lies below it while the button is still held.
    SendMessage(list, WM_MOUSEMOVE, MK_LBUTTON, At(third.x, 150));
    const int top = static_cast<int>(SendMessage(list, LB_GETTOPINDEX, 0, 0));
    // A single move past the edge scrolls by a single row, however far outside the mouse is.
    EXPECT_EQ(top, 1) << "one row further";
    SendMessage(list, WM_LBUTTONUP, 0, At(third.x, 150));
    // The button is up, so this move must do nothing. Taken as a drag, it would select the row now
    // at the top, index 1, and the check below would fail.
    SendMessage(list, WM_MOUSEMOVE, 0, At(first.x, first.y));
    EXPECT_GT(Selection(list), 2) << "without the button the selection stays";
}

TEST_F(ListBox, ScrollBarArrowsAndTrackScroll)
{
    HWND list = MakeList();
    for (int i = 0; i < 40; ++i)
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("row"));
    RECT client;
    GetClientRect(list, &client);
    // The bar is 16 pixels wide, so 8 in from the border is its middle.
    const int barX = client.right - 2 - 8;  // inside the border, on the bar
    // Presses and releases at a height on the bar and gives back the first visible row, so that
    // each call shows what that one click did.
    auto click = [&](int y) {
        SendMessage(list, WM_LBUTTONDOWN, MK_LBUTTON, At(barX, y));
        SendMessage(list, WM_LBUTTONUP, 0, At(barX, y));
        return static_cast<int>(SendMessage(list, LB_GETTOPINDEX, 0, 0));
    };
    EXPECT_EQ(click(client.bottom - 6), 1) << "the down arrow";
    EXPECT_EQ(click(client.bottom - 6), 2);
    EXPECT_EQ(click(6), 1) << "the up arrow";
    // With the border's 2 pixels and an arrow of 16, the down arrow begins 18 above the bottom; 24
    // is therefore just above it on the track, with the thumb still near the top.
    const int paged = click(client.bottom - 24);  // the track below the thumb
    // The first visible row was 1 before the click, so an arrow's single step would give 2.
    // Anything more shows that the track moves further.
    EXPECT_GT(paged, 2) << "a page down";
    EXPECT_EQ(Selection(list), LB_ERR) << "scrolling selects nothing";
    EXPECT_TRUE(Notifications().empty());
}

TEST_F(ListBox, ScrollBarOnlyWhenTheItemsDoNotFit)
{
    HWND list = MakeList();
    Add(list, {"one", "two"});
    RECT row{};
    SendMessage(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row));
    RECT client;
    GetClientRect(list, &client);
    // WS_VSCROLL is in the style, yet with two items no bar takes any width from the rows.
    EXPECT_EQ(row.right, client.right - 2) << "the items take the whole width";
    for (int i = 0; i < 40; ++i)
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("row"));
    // The rectangle is asked for again, because adding the rows changes the width of those that
    // were there before.
    SendMessage(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row));
    EXPECT_EQ(row.right, client.right - 2 - 16) << "the bar takes its width";
}

// The selected row is navy with white text, the others white with black
// text, and the focus puts dots around the selected row.
TEST_F(ListBox, DrawsTheSelectionHighlighted)
{
    HWND list = MakeList();
    Add(list, {"Wwwww", "Wwwww", "Wwwww"});
    SendMessage(list, LB_SETCURSEL, 1, 0);
    // Without the focus the selected row would be navy but have no dots, and the last check would
    // find nothing.
    SetFocus(list);
    // Paints at once, since no message loop runs here. The list is a child drawn on its parent's
    // surface, so the pixels are read there, moved by the list's origin.
    UpdateWindow(m_parent);
    const Surface* surface = user::WindowSurface(m_parent);
    ASSERT_NE(surface, nullptr);
    const POINT origin = user::SurfaceOrigin(*user::LookUpWindow(list));
    RECT row0{}, row1{};
    SendMessage(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row0));
    SendMessage(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row1));
    auto countWhere = [&](const RECT& row, auto test) {
        int n = 0;
        // Leaves out the outermost pixels of the row, so that the focus dots do not get into the
        // counts.
        for (int y = row.top + 1; y < row.bottom - 1; ++y)
            for (int x = row.left + 1; x < row.right - 1; ++x)
                n += test(surface->At(origin.x + x, origin.y + y));
        return n;
    };
    // The shift binds more tightly than the `&`, so each test sees one 8-bit channel, and all
    // three have to pass.
    auto channels = [](std::uint32_t pixel, auto test) {
        return test(pixel >> 16 & 0xFF) && test(pixel >> 8 & 0xFF) && test(pixel & 0xFF);
    };
    // Text is smoothed, so its strokes count as light (or dark) rather than as one exact colour.
    auto light = [&](std::uint32_t pixel) { return channels(pixel, [](unsigned c) { return c > 0xA0; }); };
    // Navy is neither light nor dark by these limits: its blue, 0x80, is above 0x60 but not above
    // 0xA0. The background of the selected row thus never counts as text.
    auto dark = [&](std::uint32_t pixel) { return channels(pixel, [](unsigned c) { return c < 0x60; }); };
    auto navy = [](std::uint32_t pixel) { return pixel == 0x000080; };
    // More than two full lines of pixels, which a mere navy outline of the row could not supply,
    // since its edge is not counted.
    EXPECT_GT(countWhere(row1, navy), (row1.right - row1.left) * 2) << "navy behind the selected item";
    EXPECT_GT(countWhere(row1, light), 10) << "its text is white";
    EXPECT_EQ(countWhere(row0, navy), 0);
    EXPECT_GT(countWhere(row0, dark), 10) << "other items' text is black";
    // The focus rectangle inverts every other pixel of the row's outline.
    int inverted = 0;
    for (int x = row1.left; x < row1.right; ++x)
        inverted += surface->At(origin.x + x, origin.y + row1.top) == 0xFFFF7F;
    EXPECT_GT(inverted, (row1.right - row1.left) / 3);
}

TEST_F(ListBox, WantsArrowsAndCharactersInADialog)
{
    HWND list = MakeList();
    // Compared for equality, so the list must not ask for more either: Tab and Enter are left to
    // the dialog.
    EXPECT_EQ(SendMessage(list, WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS | DLGC_WANTCHARS);
}

}  // namespace
