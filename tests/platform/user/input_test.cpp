// Keyboard and mouse input as messages: key messages and characters, the
// cursor, clicks and double clicks, and where mouse messages go.
#include <gtest/gtest.h>

#include "platform/user/resources.h"
#include "platform/user/user.h"
#include "tests/support/headless_session.h"

using testing_support::CreateRecordingWindow;
using testing_support::HeadlessSession;
using testing_support::RecordedMessage;
using testing_support::RecordedMessageNumbers;
using testing_support::RecordedOf;
using testing_support::ScreenOptions;

namespace {

// Runs the queue until it has nothing more to hand out now.
void Drain()
{
    MSG msg;
    // PeekMessage returns at once when the queue is empty, so this ends without waiting, whereas
    // the GetMessage loop in RunScript waits for script events still to come.
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

// Runs the script to its end (the session has no duration: it ends when
// nothing is left to wait for).
void RunScript(HeadlessSession& session, const std::string& script)
{
    session.Script(script);
    MSG msg;
    // GetMessage returns 0 only for WM_QUIT, which ends the loop. Checks made after RunScript
    // therefore see the effects of the whole script.
    while (GetMessage(&msg, nullptr, 0, 0)) {
        // Character messages come from this call: without it a scripted RETURN would give its key
        // messages but no WM_CHAR.
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

struct Key {
    UINT message;
    WPARAM wParam;
    DWORD lParam;
};

// Needed for comparing the vectors of keys; all three fields count, so a wrong flag in lParam
// fails a case too.
bool operator==(const Key& a, const Key& b)
{
    return a.message == b.message && a.wParam == b.wParam && a.lParam == b.lParam;
}

void PrintTo(const Key& key, std::ostream* out)
{
    *out << "{0x" << std::hex << key.message << ", 0x" << key.wParam << ", 0x" << key.lParam << "}";
}

// Keeps the order in which the messages arrived. The cast to DWORD leaves only the low 32 bits, so
// a release, which has bit 31 set, compares equal even if lParam was sign-extended.
std::vector<Key> KeyMessages()
{
    std::vector<Key> keys;
    for (const RecordedMessage& m : RecordedOf({WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP, WM_CHAR}))
        keys.push_back(Key{.message = m.message, .wParam = m.wParam, .lParam = static_cast<DWORD>(m.lParam)});
    return keys;
}

// A repeat count of 1 and no flags: a key pressed that was not down before.
constexpr DWORD kDown = 1;
// Bits 31 and 30 on top of the repeat count: the key is being released and was down before.
constexpr DWORD kUp = 0xC0000001;
// Bit 29, set while Alt is held.
constexpr DWORD kAlt = 1u << 29;

struct KeyCase {
    std::string name;
    // A leading number is the time of the command, which also shows up as the time of the recorded
    // messages.
    std::string script;
    std::vector<Key> expected;
};

void PrintTo(const KeyCase& c, std::ostream* out)
{
    *out << c.name;
}

// Modifiers wrap the key they go with: down first, up last. For alt+X the release of Alt itself
// lacks kAlt, because Alt is no longer held by then. Text gives characters without key messages,
// decoded from UTF-8: the bytes E2 82 AC arrive as the single character 0x20AC. Ctrl with A types
// 1, the letter's place in the alphabet, while A alone types nothing.
const std::vector<KeyCase> kKeyCases = {
    {.name = "return types a carriage return",
     .script = "0 key RETURN",
     .expected = {{WM_KEYDOWN, VK_RETURN, kDown}, {WM_CHAR, '\r', kDown}, {WM_KEYUP, VK_RETURN, kUp}}},
    {.name = "a letter key types no character",
     .script = "0 key A",
     .expected = {{WM_KEYDOWN, 'A', kDown}, {WM_KEYUP, 'A', kUp}}},
    {.name = "escape",
     .script = "0 key ESCAPE",
     .expected = {{WM_KEYDOWN, VK_ESCAPE, kDown}, {WM_CHAR, 0x1B, kDown}, {WM_KEYUP, VK_ESCAPE, kUp}}},
    {.name = "shift tab",
     .script = "0 key shift+TAB",
     .expected = {{WM_KEYDOWN, VK_SHIFT, kDown},
                  {WM_KEYDOWN, VK_TAB, kDown},
                  {WM_CHAR, '\t', kDown},
                  {WM_KEYUP, VK_TAB, kUp},
                  {WM_KEYUP, VK_SHIFT, kUp}}},
    {.name = "alt makes system keys",
     .script = "0 key alt+X",
     .expected = {{WM_SYSKEYDOWN, VK_MENU, kDown | kAlt},
                  {WM_SYSKEYDOWN, 'X', kDown | kAlt},
                  {WM_SYSKEYUP, 'X', kUp | kAlt},
                  {WM_SYSKEYUP, VK_MENU, kUp}}},
    {.name = "F10 is a system key",
     .script = "0 key F10",
     .expected = {{WM_SYSKEYDOWN, VK_F10, kDown}, {WM_SYSKEYUP, VK_F10, kUp}}},
    {.name = "ctrl with a letter types its control character",
     .script = "0 key ctrl+A",
     .expected = {{WM_KEYDOWN, VK_CONTROL, kDown},
                  {WM_KEYDOWN, 'A', kDown},
                  {WM_CHAR, 1, kDown},
                  {WM_KEYUP, 'A', kUp},
                  {WM_KEYUP, VK_CONTROL, kUp}}},
    {.name = "text becomes characters",
     .script = "0 text a\xC3\xA4\xE2\x82\xAC",
     .expected = {{WM_CHAR, 'a', kDown}, {WM_CHAR, 0xE4, kDown}, {WM_CHAR, 0x20AC, kDown}}},
};

class Keyboard : public ::testing::TestWithParam<KeyCase> {};

}  // namespace

TEST_P(Keyboard, MessagesToTheFocusWindow)
{
    HeadlessSession session;
    HWND window = CreateRecordingWindow(0, 0, 100, 100);
    // Creating and activating the window records messages of its own, which must not mix with
    // those of the script.
    testing_support::ClearRecording();
    RunScript(session, GetParam().script);
    EXPECT_EQ(KeyMessages(), GetParam().expected);
    for (const RecordedMessage& m : RecordedOf({WM_KEYDOWN, WM_CHAR}))
        EXPECT_EQ(m.hwnd, window);
}

INSTANTIATE_TEST_SUITE_P(Input, Keyboard, ::testing::ValuesIn(kKeyCases));

TEST(Mouse, SetCursorThenMoveInClientCoordinates)
{
    HeadlessSession session;
    HWND window = CreateRecordingWindow(100, 50, 200, 100);
    testing_support::ClearRecording();
    // The window covers 100 to 300 across and 50 to 150 down, so the move to 10, 10 misses it. It
    // sends the window nothing but still moves the cursor, as GetCursorPos shows at the end.
    RunScript(session, "5 move 130 70\n5 move 10 10\n");  // the second is outside the window
    std::vector<RecordedMessage> seen = RecordedOf({WM_SETCURSOR, WM_MOUSEMOVE});
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].message, WM_SETCURSOR);
    EXPECT_EQ(seen[0].wParam, reinterpret_cast<WPARAM>(window));
    // The low word says which part of the window was hit, the high word which mouse message caused
    // the question.
    EXPECT_EQ(seen[0].lParam, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(seen[1].message, WM_MOUSEMOVE);
    // Client coordinates are relative to the window: 130 - 100 = 30 across and 70 - 50 = 20 down.
    EXPECT_EQ(GET_X_LPARAM(seen[1].lParam), 30);
    EXPECT_EQ(GET_Y_LPARAM(seen[1].lParam), 20);
    EXPECT_EQ(seen[1].time, 5u);
    POINT pt;
    GetCursorPos(&pt);
    EXPECT_EQ(pt.x, 10);
    EXPECT_EQ(pt.y, 10);
}

TEST(Mouse, ButtonsCarryTheirFlagsAndDoubleClicksNeedTheClassStyle)
{
    // Runs the same clicks twice, with a new session each time so that no click or window carries
    // over. Only the class style differs.
    for (UINT classStyle : {UINT{0}, UINT{CS_DBLCLKS}}) {
        HeadlessSession session;
        CreateRecordingWindow(0, 0, 200, 200, WS_POPUP | WS_VISIBLE, 0, nullptr, classStyle);
        testing_support::ClearRecording();
        RunScript(session,
                  "0 move 50 50\n10 down left\n20 up left\n100 down left\n110 up left\n"
                  "120 down right\n130 up right\n2000 down left\n");
        // The left presses at 10 and 100 are close enough for a double click. With CS_DBLCLKS the
        // second press arrives as WM_LBUTTONDBLCLK in place of WM_LBUTTONDOWN, not in addition to
        // it. The press at 2000 comes too late to pair with an earlier one and is plain in both
        // runs.
        std::vector<UINT> expected = {WM_LBUTTONDOWN, WM_LBUTTONUP,   classStyle ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN,
                                      WM_LBUTTONUP,   WM_RBUTTONDOWN, WM_RBUTTONUP,
                                      WM_LBUTTONDOWN};
        std::vector<RecordedMessage> buttons =
            RecordedOf({WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN, WM_RBUTTONUP});
        std::vector<UINT> numbers;
        for (const RecordedMessage& m : buttons)
            numbers.push_back(m.message);
        EXPECT_EQ(numbers, expected) << "class style " << classStyle;
        // Stops here if the number is wrong, since the lines below index into the vector.
        ASSERT_EQ(buttons.size(), 7u);
        EXPECT_EQ(buttons[0].wParam, MK_LBUTTON);
        // wParam gives the buttons held after the event, so a release with no other button down
        // carries 0.
        EXPECT_EQ(buttons[1].wParam, 0u);
        EXPECT_EQ(buttons[4].wParam, MK_RBUTTON);
        EXPECT_EQ(GET_X_LPARAM(buttons[0].lParam), 50);
    }
}

TEST(Mouse, ClassCursorIsShownOverTheClientArea)
{
    HeadlessSession session;
    HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
    ASSERT_NE(arrow, nullptr);
    // The arrow is the cursor of the window class; nothing in the test sets it directly, so it can
    // only appear through the move over the client area.
    HWND window = CreateWindowEx(0, testing_support::RecordingClass(0, arrow), "", WS_POPUP | WS_VISIBLE, 0, 0, 100,
                                 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    RunScript(session, "0 move 10 10\n");
    // Must be an assertion, because the next line reads through the optional.
    ASSERT_TRUE(session.Screen().CursorShapeShown().has_value());
    EXPECT_EQ(session.Screen().CursorShapeShown()->width, GetCursorImage(arrow)->width);
    // SetCursor returns the cursor it replaces, which confirms that the move had made the arrow
    // current. A null cursor then leaves no shape on the screen.
    EXPECT_EQ(SetCursor(nullptr), arrow);
    EXPECT_FALSE(session.Screen().CursorShapeShown().has_value());
}

TEST(Cursor, ShowCountDecidesVisibility)
{
    HeadlessSession session;
    // ShowCursor returns the new count, and the cursor shows while the count is 0 or more. Two
    // hides take it from 0 to -2, so the first show only reaches -1 and the cursor stays hidden
    // until the second.
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_FALSE(session.Screen().IsCursorShown());
    EXPECT_EQ(ShowCursor(FALSE), -2);
    EXPECT_EQ(ShowCursor(TRUE), -1);
    EXPECT_FALSE(session.Screen().IsCursorShown());
    EXPECT_EQ(ShowCursor(TRUE), 0);
    EXPECT_TRUE(session.Screen().IsCursorShown());
}

struct CursorMove {
    int x, y;
    POINT expected;
};

void PrintTo(const CursorMove& c, std::ostream* out)
{
    *out << c.x << "," << c.y;
}

class CursorPosition : public ::testing::TestWithParam<CursorMove> {};

// Each axis is limited by itself to the last pixel. On a 320 by 200 screen, 400, 100 becomes 319,
// 100: x is pulled back and y is kept.
TEST_P(CursorPosition, StaysOnTheScreen)
{
    HeadlessSession session(ScreenOptions(320, 200));
    SetCursorPos(GetParam().x, GetParam().y);
    POINT pt;
    GetCursorPos(&pt);
    EXPECT_EQ(pt.x, GetParam().expected.x);
    EXPECT_EQ(pt.y, GetParam().expected.y);
}

INSTANTIATE_TEST_SUITE_P(Input, CursorPosition,
                         ::testing::Values(CursorMove{.x = 5, .y = 6, .expected = {5, 6}},
                                           CursorMove{.x = 319, .y = 199, .expected = {319, 199}},
                                           CursorMove{.x = 320, .y = 200, .expected = {319, 199}},
                                           CursorMove{.x = -1, .y = -7, .expected = {0, 0}},
                                           CursorMove{.x = 400, .y = 100, .expected = {319, 100}},
                                           CursorMove{.x = 100000, .y = -100000, .expected = {319, 0}}));

TEST(Activation, LosingAndRegainingTheFocus)
{
    HeadlessSession session;
    HWND window = CreateRecordingWindow(0, 0, 100, 100);
    testing_support::ClearRecording();
    std::vector<HWND> activeWhenTold;
    // Notes which window is active at the very moment WM_ACTIVATEAPP arrives, which the recording
    // does not hold. Returning nullopt means that the responder gives no answer of its own.
    testing_support::SetResponder([&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_ACTIVATEAPP) activeWhenTold.push_back(GetActiveWindow());
        return std::nullopt;
    });
    RunScript(session, "10 deactivate\n20 deactivate\n30 activate\n");

    std::vector<RecordedMessage> seen = RecordedOf({WM_NCACTIVATE, WM_ACTIVATE, WM_ACTIVATEAPP});
    // Three messages for the first deactivation and three for the activation; the deactivation at
    // 20 finds the program inactive already and adds none.
    ASSERT_EQ(seen.size(), 6u) << "a second deactivation changes nothing";
    std::vector<std::tuple<std::uint64_t, UINT, WPARAM>> order;
    for (const RecordedMessage& m : seen)
        order.emplace_back(m.time, m.message, m.wParam);
    // The order turns round: on losing the focus the window is told first and WM_ACTIVATEAPP comes
    // last, on regaining it WM_ACTIVATEAPP comes first.
    EXPECT_EQ(order, (std::vector<std::tuple<std::uint64_t, UINT, WPARAM>>{{10, WM_NCACTIVATE, FALSE},
                                                                           {10, WM_ACTIVATE, WA_INACTIVE},
                                                                           {10, WM_ACTIVATEAPP, FALSE},
                                                                           {30, WM_ACTIVATEAPP, TRUE},
                                                                           {30, WM_NCACTIVATE, TRUE},
                                                                           {30, WM_ACTIVATE, WA_ACTIVE}}));
    // Null both times: on the way out the active window is already cleared, and on the way back it
    // is not yet set.
    EXPECT_EQ(activeWhenTold, (std::vector<HWND>{nullptr, nullptr}));
    EXPECT_EQ(GetActiveWindow(), window);
}

TEST(Activation, KeysGoNowhereWhileTheProgramIsInactive)
{
    HeadlessSession session;
    CreateRecordingWindow(0, 0, 100, 100);
    testing_support::ClearRecording();
    // The window still exists and is visible, yet the key is dropped rather than sent to it,
    // because no window has the focus while the program is inactive.
    RunScript(session, "10 deactivate\n20 key A\n");
    EXPECT_TRUE(KeyMessages().empty());
}

TEST(Activation, CloseRequestBecomesTheCloseCommand)
{
    HeadlessSession session;
    HWND window = CreateRecordingWindow(0, 0, 100, 100);
    testing_support::ClearRecording();
    // The request goes through the whole chain: WM_SYSCOMMAND with SC_CLOSE leads to WM_CLOSE, and
    // that to WM_DESTROY, after which the handle no longer names a window.
    RunScript(session, "10 close\n");
    std::vector<RecordedMessage> seen = RecordedOf({WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY});
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].message, WM_SYSCOMMAND);
    EXPECT_EQ(seen[0].wParam, SC_CLOSE);
    EXPECT_EQ(seen[1].message, WM_CLOSE);
    EXPECT_EQ(seen[2].message, WM_DESTROY);
    EXPECT_FALSE(IsWindow(window));
}

TEST(Activation, DestroyingTheActiveWindowActivatesTheNextOne)
{
    HeadlessSession session;
    HWND below = CreateRecordingWindow(0, 0, 100, 100);
    // Covers the first window exactly and becomes active by being created later, so destroying it
    // has to hand the activation back to the one below.
    HWND above = CreateRecordingWindow(0, 0, 100, 100);
    EXPECT_EQ(GetActiveWindow(), above);
    DestroyWindow(above);
    EXPECT_EQ(GetActiveWindow(), below);
    // Dispatches what the queue still holds before the session ends.
    Drain();
}
