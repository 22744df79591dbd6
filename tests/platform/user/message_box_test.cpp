// Message boxes: what each key returns, the text wrapped to a readable
// width, the caption, the icon, and the owner disabled meanwhile with its
// focus back afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/gdi/surface.h"
#include "platform/user/dialog_internal.h"
#include "platform/user/session.h"
#include "platform/user/window_record.h"
#include "tests/platform/user/dialog_session.h"

namespace {

using testing_support::ControlRect;
using testing_support::CreateRecordingWindow;
using testing_support::DialogSession;
using user::IsWithin;

// Input for one box and the button id it must return. The script gives times in milliseconds on
// the session's clock.
struct KeyCase {
    std::string name;
    UINT type;
    std::string script;
    int result;
};

void PrintTo(const KeyCase& c, std::ostream* out)
{
    *out << c.name;
}

class MessageBoxKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(MessageBoxKeys, ReturnTheButtonsId)
{
    DialogSession session;
    // MessageBox returns only after the box is closed, so the input that closes it has to be lined
    // up beforehand.
    session.Script(GetParam().script);
    EXPECT_EQ(MessageBox(nullptr, "Please enter an integer.", "Quirlo de Luxe", GetParam().type), GetParam().result);
}

// With OK alone, Escape and closing answer IDOK too, as there is no other button; with a Cancel
// button they answer IDCANCEL. Enter presses the button that has the focus, which Tab or
// MB_DEFBUTTON2 moves to the second one.
INSTANTIATE_TEST_SUITE_P(
    Types, MessageBoxKeys,
    ::testing::Values(
        KeyCase{.name = "ok: enter", .type = MB_OK | MB_ICONEXCLAMATION, .script = "10 key RETURN", .result = IDOK},
        KeyCase{.name = "ok: escape", .type = MB_OK | MB_ICONEXCLAMATION, .script = "10 key ESCAPE", .result = IDOK},
        KeyCase{.name = "ok: space", .type = MB_OK | MB_ICONEXCLAMATION, .script = "10 key SPACE", .result = IDOK},
        KeyCase{.name = "ok: close", .type = MB_OK, .script = "10 close", .result = IDOK},
        KeyCase{.name = "ok/cancel: enter",
                .type = MB_OKCANCEL | MB_ICONINFORMATION,
                .script = "10 key RETURN",
                .result = IDOK},
        KeyCase{.name = "ok/cancel: escape", .type = MB_OKCANCEL, .script = "10 key ESCAPE", .result = IDCANCEL},
        KeyCase{.name = "ok/cancel: close", .type = MB_OKCANCEL, .script = "10 close", .result = IDCANCEL},
        KeyCase{.name = "ok/cancel: tab to cancel",
                .type = MB_OKCANCEL,
                .script = "10 key TAB\n20 key RETURN",
                .result = IDCANCEL},
        KeyCase{.name = "ok/cancel: cancel is the default",
                .type = MB_OKCANCEL | MB_DEFBUTTON2,
                .script = "10 key RETURN",
                .result = IDCANCEL}));

// Runs `inspect` on the box while it is up, then presses Enter.
class MessageBoxInside : public ::testing::Test {
protected:
    // MessageBox does not return while the box is up, so `inspect` runs from a timer that the
    // box's own message loop dispatches. It fires after 5 ms, well before the Enter at 50 ms that
    // closes the box and lets MessageBox return.
    int Show(LPCSTR text, LPCSTR caption, UINT type, std::function<void(HWND box)> inspect, HWND owner = nullptr)
    {
        if (!owner) owner = CreateRecordingWindow(0, 0, 640, 480);
        // A timer procedure is a plain function pointer, so the lambda below cannot capture
        // anything and has to find the function in a static member.
        s_inspect = std::move(inspect);
        SetTimer(owner, 1, 5, [](HWND window, UINT, UINT id, DWORD) {
            // Stopped first, so that the inspection runs once even if it pumps messages itself or
            // takes longer than the interval.
            KillTimer(window, id);
            if (s_inspect) s_inspect(GetActiveWindow());
        });
        // Script times count from the start of the session, not from this call. In a second Show
        // the clock has moved on, so if it stands at 50, Enter has to come at 100.
        m_session.Script(std::to_string(m_session.Screen().Now() + 50) + " key RETURN");
        const int result = MessageBox(owner, text, caption, type);
        // The function holds references to local variables of the test, so it is not kept beyond
        // the call.
        s_inspect = nullptr;
        return result;
    }
    // Relies on the text being the first child of the box; `at` throws if the box has no children.
    static HWND TextOf(HWND box) { return user::LookUpWindow(box)->children.at(0); }
    static inline std::function<void(HWND)> s_inspect;
    DialogSession m_session;
};

TEST_F(MessageBoxInside, AShortTextStaysOnOneLine)
{
    // The checks stand inside the callback. Without this flag the test would pass if the callback
    // never ran.
    bool inspected = false;
    Show("Please enter an integer.", "Quirlo de Luxe", MB_OK | MB_ICONEXCLAMATION, [&](HWND box) {
        inspected = true;
        const RECT text = ControlRect(TextOf(box));
        // One line of text is 13 pixels high; the test of the long text counts its lines by the
        // same measure.
        EXPECT_EQ(text.bottom - text.top, 13);
        char caption[32];
        GetWindowText(box, caption, sizeof caption);
        EXPECT_STREQ(caption, "Quirlo de Luxe");
    });
    EXPECT_TRUE(inspected);
}

TEST_F(MessageBoxInside, ALongTextIsWrappedAndTheBoxFitsTheScreen)
{
    const std::string words =
        "This text is much too long for one line of a message box, so it is broken into several lines at the blanks "
        "between its words, each line no wider than a reader can take in at a glance.";
    bool inspected = false;
    // No caption is given here, which is what makes the box fall back to "Error", checked at the
    // end.
    Show(words.c_str(), nullptr, MB_OK, [&](HWND box) {
        inspected = true;
        const RECT text = ControlRect(TextOf(box));
        // At least three lines, 39 pixels, and by the next check a whole number of them, so no
        // line is cut off.
        EXPECT_GE(text.bottom - text.top, 3 * 13);
        EXPECT_EQ((text.bottom - text.top) % 13, 0);
        EXPECT_LE(text.right - text.left, 50 * 7);
        const user::WindowRecord* record = user::LookUpWindow(box);
        EXPECT_GE(record->rcWindow.left, 0);
        EXPECT_LE(record->rcWindow.right, 640);
        // The one button is centred under the text.
        const RECT button = ControlRect(GetDlgItem(box, IDOK));
        // Halving whole pixels can round either way, hence the tolerance of 1.
        EXPECT_NEAR((button.left + button.right) / 2, record->ClientWidth() / 2, 1);
        EXPECT_GE(button.top, text.bottom);
        char caption[32];
        GetWindowText(box, caption, sizeof caption);
        EXPECT_STREQ(caption, "Error");
    });
    EXPECT_TRUE(inspected);
}

TEST_F(MessageBoxInside, AnAmpersandIsShownAsItStands)
{
    Show("A & B", "x", MB_OK, [](HWND box) {
        const user::WindowRecord* text = user::LookUpWindow(TextOf(box));
        // Without SS_NOPREFIX a static control takes '&' as the mark for underlining the next
        // letter and does not show it.
        EXPECT_TRUE(text->style & SS_NOPREFIX);
        EXPECT_EQ(text->text, "A & B");
    });
}

// Looks through the whole surface; a window that has none counts as not having the pixel.
bool HasPixel(HWND box, std::uint32_t pixel)
{
    const Surface* surface = user::WindowSurface(box);
    return surface && std::find(surface->pixels.begin(), surface->pixels.end(), pixel) != surface->pixels.end();
}

TEST_F(MessageBoxInside, TheExclamationSignIsDrawnBesideTheText)
{
    // Both start with the value that fails the test, so a callback that never ran cannot pass for
    // a good result.
    bool yellow = false, yellowWithoutIcon = true;
    Show("Warnung", "x", MB_OK | MB_ICONEXCLAMATION, [&](HWND box) {
        // Draws whatever is still waiting to be painted before the pixels are read.
        UpdateWindow(box);
        yellow = HasPixel(box, 0xFFFF00);
        // Left of the text.
        const Surface* surface = user::WindowSurface(box);
        const RECT text = ControlRect(TextOf(box));
        bool leftOfText = false;
        // Covers the full height but only the columns before the text, so yellow anywhere else in
        // the box does not count.
        for (int y = 0; y < surface->height; ++y)
            for (int x = 0; x < text.left; ++x)
                leftOfText |= surface->At(x, y) == 0xFFFF00;
        EXPECT_TRUE(leftOfText);
    });
    Show("Warnung", "x", MB_OK, [&](HWND box) {
        UpdateWindow(box);
        yellowWithoutIcon = HasPixel(box, 0xFFFF00);
        // Without the sign its place is not kept free, and the text starts further left.
        EXPECT_LT(ControlRect(TextOf(box)).left, 32);
    });
    EXPECT_TRUE(yellow);
    EXPECT_FALSE(yellowWithoutIcon);
}

TEST_F(MessageBoxInside, TheOwnerIsDisabledAndItsFocusComesBack)
{
    HWND config = m_session.Open(131);
    SetDlgItemText(config, 1005, "abc");
    // The focus is put on a known control first, so that its return can be told from the focus
    // merely going somewhere in the dialog.
    SetFocus(GetDlgItem(config, 1005));
    BOOL enabledMeanwhile = TRUE;
    int focusMeanwhile = 0;
    // The dialog is passed as the owner, so the inspection timer hangs on it as well. Disabling a
    // window keeps mouse and keyboard input from it, not its timers.
    const int result = Show(
        "Please enter an integer.", "Quirlo de Luxe", MB_OK | MB_ICONEXCLAMATION,
        [&](HWND box) {
            enabledMeanwhile = IsWindowEnabled(config);
            focusMeanwhile = GetDlgCtrlID(GetFocus());
            // The id alone would not prove enough, as another window could have a control with the
            // same id.
            EXPECT_TRUE(IsWithin(box, GetFocus()));
            EXPECT_NE(box, config);
        },
        config);
    EXPECT_EQ(result, IDOK);
    EXPECT_FALSE(enabledMeanwhile);
    EXPECT_EQ(focusMeanwhile, IDOK);  // the box's own button
    EXPECT_TRUE(IsWindowEnabled(config));
    EXPECT_EQ(GetActiveWindow(), config);
    EXPECT_EQ(m_session.FocusId(), 1005);
}

}  // namespace
