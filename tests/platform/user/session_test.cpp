// A session owns what USER and GDI keep: whatever one session left behind
// (classes, messages, timers, the cursor's count, the focus, the end status,
// the program's resources, GDI's objects, contexts and faces, the windows'
// properties) is gone when the next one starts.
#include "platform/user/session.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_state.h"
#include "platform/gdi/surface.h"
#include "platform/gdi/text.h"
#include "platform/user/resources.h"
#include "tests/support/headless_session.h"

using namespace testing_support;

namespace {

// Checks that state left in one session does not show in the next. Each entry pairs a leave step,
// run in a first session, with a check step, run in a second one started only after the first has
// ended. The steps are plain functions taking the session, so a new kind of leftover needs just
// another table entry. A separate test does the same for the program's string resources, looking
// them up during a session and after it.
struct Leftover {
    std::string name;
    std::function<void(HeadlessSession&)> leave;  // done in the first session
    std::function<void(HeadlessSession&)> check;  // in the next one: nothing of it is left
};

void PrintTo(const Leftover& c, std::ostream* out)
{
    *out << c.name;
}

LRESULT PlainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProc(window, message, wParam, lParam);
}

// What the first session made, for the next one to look for.
HGDIOBJ g_leftObject = nullptr;
HDC g_leftContext = nullptr;
HWND g_leftWindow = nullptr;
Surface g_surface(8, 8);

// PM_NOREMOVE leaves the message where it is, so asking does not change the answer.
bool AnyMessageWaits()
{
    MSG msg;
    return PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE) != FALSE;
}

const Leftover kLeftovers[] = {
    {.name = "a registered class",
     .leave =
         [](HeadlessSession&) {
             WNDCLASS wndClass{};
             wndClass.lpfnWndProc = PlainWndProc;
             wndClass.lpszClassName = "Leftover";
             // Makes sure there is something to leave behind; otherwise the check would pass for
             // nothing. A failed ASSERT in these functions returns from the function only, and the
             // test goes on to the check.
             ASSERT_NE(RegisterClass(&wndClass), 0);
         },
     .check =
         [](HeadlessSession&) {
             WNDCLASS found;
             EXPECT_FALSE(GetClassInfo(nullptr, "Leftover", &found));
         }},
    {.name = "a posted message",
     .leave = [](HeadlessSession&) { ASSERT_TRUE(PostMessage(CreateRecordingWindow(0, 0, 10, 10), WM_USER, 1, 2)); },
     .check = [](HeadlessSession&) { EXPECT_FALSE(AnyMessageWaits()); }},
    {.name = "a quit message",
     .leave = [](HeadlessSession&) { PostQuitMessage(7); },
     .check = [](HeadlessSession&) { EXPECT_FALSE(AnyMessageWaits()); }},
    {.name = "a timer",
     // The next session's first window may get the same handle; the timer must not come along.
     .leave = [](HeadlessSession&) { ASSERT_NE(SetTimer(CreateRecordingWindow(0, 0, 10, 10), 1, 10, nullptr), 0u); },
     .check =
         [](HeadlessSession& next) {
             // Gives a timer that survived a window to reach, possibly under the very handle it
             // was set for.
             CreateRecordingWindow(0, 0, 10, 10);
             next.Script("300 close\n");
             // Drops what creating the window recorded, so the check sees only what the loop
             // delivers.
             ClearRecording();
             next.RunMessageLoop();
             EXPECT_TRUE(RecordedOf({WM_TIMER}).empty());
         }},
    {.name = "a hidden cursor",
     .leave =
         [](HeadlessSession&) {
             // Hiding twice takes the count from 0 to -2. If it carried over, the ShowCursor(TRUE)
             // in the check would return -1 instead of 1.
             ShowCursor(FALSE);
             ShowCursor(FALSE);
         },
     .check = [](HeadlessSession&) { EXPECT_EQ(ShowCursor(TRUE), 1); }},
    {.name = "the focus and the active window",
     .leave = [](HeadlessSession&) { SetFocus(CreateRecordingWindow(0, 0, 10, 10)); },
     .check =
         [](HeadlessSession&) {
             // The check creates no window of its own, so a handle here could only come from the
             // session before.
             EXPECT_EQ(GetFocus(), nullptr);
             EXPECT_EQ(GetActiveWindow(), nullptr);
         }},
    {.name = "the backend's end",
     .leave =
         [](HeadlessSession& first) {
             first.Script("0 close\n");
             MSG msg;
             // Runs the session up to the scripted close. The message and the result do not
             // matter, only the end status this leaves.
             GetMessage(&msg, nullptr, 0, 0);
         },
     .check = [](HeadlessSession&) { EXPECT_EQ(user::BackendEndStatus(), std::nullopt); }},
    {.name = "a brush",
     .leave = [](HeadlessSession&) { ASSERT_NE(g_leftObject = CreateSolidBrush(RGB(1, 2, 3)), nullptr); },
     .check =
         [](HeadlessSession&) {
             // A handle of the new session may take the old one's slot, never its handle.
             EXPECT_NE(CreateSolidBrush(RGB(4, 5, 6)), g_leftObject);
             EXPECT_FALSE(DeleteObject(g_leftObject));
         }},
    {.name = "a font and the face it loaded",
     .leave =
         [](HeadlessSession&) {
             LOGFONT font{};
             font.lfHeight = -13;
             ASSERT_NE(g_leftObject = CreateFontIndirect(&font), nullptr);
             ASSERT_NE(gdi::CurrentState().faces, nullptr);
         },
     .check =
         [](HeadlessSession&) {
             EXPECT_EQ(gdi::CurrentState().faces, nullptr);
             EXPECT_EQ(gdi::CurrentState().objects.Count(), 0u);
             EXPECT_FALSE(DeleteObject(g_leftObject));
         }},
    {.name = "a device context on a surface",
     .leave = [](HeadlessSession&) { ASSERT_NE(g_leftContext = CreateSurfaceDC(g_surface), nullptr); },
     .check =
         [](HeadlessSession&) {
             EXPECT_EQ(gdi::CurrentState().contexts.Count(), 0u);
             EXPECT_FALSE(DeleteSurfaceDC(g_leftContext));
         }},
    {.name = "a window's property",
     .leave =
         [](HeadlessSession&) {
             g_leftWindow = CreateRecordingWindow(0, 0, 10, 10);
             ASSERT_TRUE(SetProp(g_leftWindow, "Left", reinterpret_cast<HANDLE>(&g_surface)));
         },
     .check =
         [](HeadlessSession&) {
             EXPECT_EQ(GetProp(g_leftWindow, "Left"), nullptr);
             // The new session's first window takes the first handle again:
             // were the old record's properties kept by handle, they would show here.
             const HWND again = CreateRecordingWindow(0, 0, 10, 10);
             ASSERT_EQ(again, g_leftWindow);
             EXPECT_EQ(GetProp(again, "Left"), nullptr);
         }},
};

class SessionLeftovers : public ::testing::TestWithParam<Leftover> {};

TEST_P(SessionLeftovers, DoNotReachTheNextSession)
{
    {
        // The inner block ends the first session before the next one starts; the two never
        // overlap.
        HeadlessSession first;
        GetParam().leave(first);
    }
    HeadlessSession next;
    GetParam().check(next);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SessionLeftovers, ::testing::ValuesIn(kLeftovers));

TEST(Session, TheProgramsResourcesAreKnownOnlyWhileItRuns)
{
    // Shared by both lookups: the second starts with the first one's string still in it, so the
    // empty text at the end shows that a failed LoadString clears the buffer.
    char text[64];
    {
        HeadlessSession session;
        EXPECT_GT(LoadString(GetProgramInstance(), 1, text, sizeof text), 0);
    }
    EXPECT_EQ(LoadString(GetProgramInstance(), 1, text, sizeof text), 0);
    EXPECT_STREQ(text, "");
}

}  // namespace
