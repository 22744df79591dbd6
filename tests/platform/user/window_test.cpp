// Windows: creation and destruction, classes, the tree, sizes and frames.
#include <gtest/gtest.h>

#include "platform/user/internal.h"
#include "platform/user/session.h"
#include "platform/user/window_record.h"
#include "platform/user/user.h"
#include "tests/support/headless_session.h"
#include "tests/support/geometry_print.h"

using testing_support::ClearRecording;
using testing_support::CreateRecordingWindow;
using testing_support::HeadlessSession;
using testing_support::Recorded;
using testing_support::RecordedMessageNumbers;
using testing_support::RecordingClass;
using testing_support::ScreenOptions;
using testing_support::SetResponder;

// Creates and destroys windows in headless sessions and checks the order of the messages, the
// handles, the client sizes and the number of windows on the screen. The recording window class
// notes each message, and RecordedMessageNumbers picks out the listed kinds in the order they
// came, so a kind that is listed but not expected proves that it was not sent. Tests that look at
// a later step clear the recording first. Where a test needs to answer a message or look into it,
// it sets a responder.
TEST(Windows, VisibleTopLevelIsCreatedThenActivated)
{
    HeadlessSession session(ScreenOptions(800, 600));
    HWND window = CreateRecordingWindow(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                                        WS_POPUP | WS_VISIBLE, WS_EX_TOPMOST);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(RecordedMessageNumbers({WM_NCCREATE, WM_CREATE, WM_ACTIVATEAPP, WM_NCACTIVATE, WM_ACTIVATE}),
              (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_ACTIVATEAPP, WM_NCACTIVATE, WM_ACTIVATE}));
    EXPECT_EQ(GetActiveWindow(), window);
    RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(client, (RECT{0, 0, 800, 600}));
    ASSERT_NE(user::WindowSurface(window), nullptr);
    EXPECT_EQ(user::WindowSurface(window)->width, 800);
    EXPECT_EQ(session.Screen().TopLevelCount(), 1u);
}

TEST(Windows, CreateStructCarriesTheArguments)
{
    HeadlessSession session;
    // Only its address matters: the test checks that this very pointer arrives.
    int param = 0;
    std::optional<CREATESTRUCT> seen;
    SetResponder([&](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        // Copied, since the structure lParam points to is only good while the message is being
        // handled.
        if (message == WM_CREATE) seen = *reinterpret_cast<CREATESTRUCT*>(lParam);
        return std::nullopt;
    });
    HWND window = CreateWindowEx(WS_EX_TOPMOST, RecordingClass(), "title", WS_POPUP, 10, 20, 300, 200, nullptr, nullptr,
                                 nullptr, &param);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(seen.has_value());
    EXPECT_EQ(seen->lpCreateParams, &param);
    EXPECT_EQ(seen->x, 10);
    EXPECT_EQ(seen->y, 20);
    EXPECT_EQ(seen->cx, 300);
    EXPECT_EQ(seen->cy, 200);
    EXPECT_EQ(seen->dwExStyle, WS_EX_TOPMOST);
    EXPECT_STREQ(seen->lpszName, "title");
    // Without WS_VISIBLE the window is neither activated nor painted.
    EXPECT_EQ(GetActiveWindow(), nullptr);
}

TEST(Windows, RefusedCreationDestroysTheWindow)
{
    HeadlessSession session;
    HWND created = nullptr;
    SetResponder([&](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        // Noted on each message, because the creation returns null and the handle could not be had
        // otherwise.
        created = hwnd;
        // -1 from WM_CREATE refuses the window, after WM_NCCREATE has already gone through; that
        // is why the full destruction pair has to follow.
        if (message == WM_CREATE) return -1;
        return std::nullopt;
    });
    EXPECT_EQ(CreateRecordingWindow(0, 0, 100, 100), nullptr);
    // WM_ACTIVATE is asked for but not expected: a refused window must never have been activated,
    // though it was to be visible.
    EXPECT_EQ(RecordedMessageNumbers({WM_NCCREATE, WM_CREATE, WM_DESTROY, WM_NCDESTROY, WM_ACTIVATE}),
              (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_DESTROY, WM_NCDESTROY}));
    EXPECT_FALSE(IsWindow(created));
    EXPECT_EQ(session.Screen().TopLevelCount(), 0u);
}

TEST(Windows, CreationFailsWithoutClassParentOrBackend)
{
    {
        HeadlessSession session;
        EXPECT_EQ(CreateWindowEx(0, "NoSuchClass", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr),
                  nullptr);
        // WS_CHILD without a parent.
        EXPECT_EQ(CreateRecordingWindow(0, 0, 10, 10, WS_CHILD | WS_VISIBLE), nullptr);
        // Both fail before any window procedure is called, so not even WM_NCCREATE is recorded.
        EXPECT_TRUE(Recorded().empty());
    }
    // No session: there is no screen to show a window on.
    EXPECT_EQ(CreateRecordingWindow(0, 0, 10, 10), nullptr);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 0);
}

TEST(Windows, DestroyingSendsDestroyThenChildrenThenNcDestroy)
{
    HeadlessSession session;
    HWND parent = CreateRecordingWindow(0, 0, 200, 200);
    HWND child = CreateRecordingWindow(10, 10, 50, 50, WS_CHILD | WS_VISIBLE, 0, parent);
    ASSERT_NE(child, nullptr);
    ClearRecording();
    EXPECT_TRUE(DestroyWindow(parent));

    std::vector<std::pair<HWND, UINT>> order;
    for (const auto& recorded : testing_support::RecordedOf({WM_DESTROY, WM_NCDESTROY}))
        order.emplace_back(recorded.hwnd, recorded.message);
    // WM_DESTROY goes from the parent down, WM_NCDESTROY from the child up. A parent handling
    // WM_DESTROY still has its children; by its WM_NCDESTROY they are gone.
    EXPECT_EQ(order, (std::vector<std::pair<HWND, UINT>>{
                         {parent, WM_DESTROY}, {child, WM_DESTROY}, {child, WM_NCDESTROY}, {parent, WM_NCDESTROY}}));
    EXPECT_FALSE(IsWindow(parent));
    EXPECT_FALSE(IsWindow(child));
    EXPECT_EQ(GetActiveWindow(), nullptr);
    EXPECT_EQ(session.Screen().TopLevelCount(), 0u);
}

TEST(Windows, StaleHandlesAreRefused)
{
    HeadlessSession session;
    HWND window = CreateRecordingWindow(0, 0, 100, 100);
    ASSERT_TRUE(DestroyWindow(window));
    ClearRecording();
    EXPECT_FALSE(DestroyWindow(window));
    // A message to a dead handle gives 0 and reaches no window procedure; the last check of this
    // test relies on that.
    EXPECT_EQ(SendMessage(window, WM_USER, 0, 0), 0);
    EXPECT_FALSE(PostMessage(window, WM_USER, 0, 0));
    EXPECT_EQ(SetTimer(window, 1, 10, nullptr), 0);
    // Filled with other values, so the 0 below shows that the call wrote to the rectangle even for
    // a dead window.
    RECT client{1, 2, 3, 4};
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 0);
    // A new window may reuse the slot, never the handle.
    HWND next = CreateRecordingWindow(0, 0, 100, 100);
    EXPECT_NE(next, window);
    EXPECT_FALSE(IsWindow(window));
    // The recording was cleared after the destruction, so if the first entry belongs to the new
    // window, none of the calls above got through to the old one. The size is tested first because
    // front() needs an entry.
    EXPECT_TRUE(Recorded().size() > 0 && Recorded().front().hwnd == next);
}

TEST(Windows, CaptionAndFrameTakeFromTheClientArea)
{
    HeadlessSession session;
    HWND framed = CreateRecordingWindow(50, 40, 300, 200, WS_POPUP | WS_CAPTION | WS_VISIBLE, WS_EX_DLGMODALFRAME);
    RECT client;
    GetClientRect(framed, &client);
    // The frame takes 4 pixels on each side: 300 - 8 = 292.
    EXPECT_EQ(client.right, 300 - 2 * 4);
    // Top and bottom frame plus the 18 pixel caption: 200 - 8 - 18 = 174.
    EXPECT_EQ(client.bottom, 200 - 2 * 4 - 18);
    HWND child = CreateRecordingWindow(5, 6, 40, 30, WS_CHILD | WS_BORDER | WS_VISIBLE, 0, framed);
    GetClientRect(child, &client);
    // A plain border is one pixel on each side: 40 - 2 = 38 wide and 30 - 2 = 28 high.
    EXPECT_EQ(client.right, 38);
    EXPECT_EQ(client.bottom, 28);
}

TEST(Windows, EndingTheSessionDestroysWhatIsLeft)
{
    HWND window;
    {
        HeadlessSession session;
        window = CreateRecordingWindow(0, 0, 100, 100);
        ClearRecording();
        // Called by hand inside the block, so that the messages it sends can be checked right
        // after it.
        user::EndSession();
        EXPECT_EQ(RecordedMessageNumbers({WM_DESTROY, WM_NCDESTROY}), (std::vector<UINT>{WM_DESTROY, WM_NCDESTROY}));
    }
    EXPECT_FALSE(IsWindow(window));
}

// What a control that manages another window does to it: the screen is
// invalidated where the window was and where it is, and the z-order puts a
// raised child above its siblings.
TEST(ChildWindows, MovedShownHiddenAndRaisedWithTheirAreasInvalidated)
{
    HeadlessSession session;
    HWND parent = CreateRecordingWindow(0, 0, 300, 200);
    HWND below = CreateRecordingWindow(10, 10, 100, 50, WS_CHILD | WS_VISIBLE, 0, parent);
    HWND child = CreateRecordingWindow(10, 10, 50, 20, WS_CHILD, 0, parent);
    auto update = [](HWND window) {
        const user::WindowRecord* record = user::LookUpWindow(window);
        return record->bUpdate ? record->rcUpdate : RECT{0, 0, 0, 0};
    };
    ValidateRect(parent, nullptr);
    ValidateRect(below, nullptr);
    user::MoveChildWindow(child, RECT{20, 30, 80, 60});
    EXPECT_EQ(update(parent), (RECT{0, 0, 0, 0})) << "a hidden child changes nothing on the screen";

    user::ShowChildWindow(child, true);
    EXPECT_TRUE(user::LookUpWindow(child)->bVisible);
    EXPECT_NE(user::LookUpWindow(child)->style & WS_VISIBLE, 0u);
    EXPECT_EQ(update(child), (RECT{0, 0, 60, 30}));
    EXPECT_EQ(update(parent), (RECT{0, 0, 0, 0}));

    user::RaiseChildWindow(child);
    EXPECT_EQ(user::LookUpWindow(parent)->children.front(), child);

    ValidateRect(child, nullptr);
    user::MoveChildWindow(child, RECT{100, 100, 160, 130});
    EXPECT_EQ(update(parent), (RECT{20, 30, 80, 60})) << "the parent where the child was";
    EXPECT_EQ(update(below), (RECT{10, 20, 70, 50})) << "and the sibling it uncovered";
    EXPECT_EQ(update(child), (RECT{0, 0, 60, 30}));

    ValidateRect(parent, nullptr);
    ValidateRect(below, nullptr);
    user::ShowChildWindow(child, false);
    EXPECT_FALSE(user::LookUpWindow(child)->bVisible);
    EXPECT_EQ(user::LookUpWindow(child)->style & WS_VISIBLE, 0u);
    EXPECT_EQ(update(parent), (RECT{100, 100, 160, 130})) << "the parent where the child stood";
    EXPECT_EQ(update(below), (RECT{0, 0, 0, 0})) << "a sibling it did not cover";
}

TEST(WindowProperties, AreKeptByNameWithoutRegardToCaseAndGoWithTheWindow)
{
    HeadlessSession session;
    HWND window = CreateRecordingWindow(0, 0, 10, 10);
    int first = 0, second = 0;
    auto handle = [](int& value) { return reinterpret_cast<HANDLE>(&value); };
    EXPECT_EQ(GetProp(window, "Run"), nullptr);
    ASSERT_TRUE(SetProp(window, "Run", handle(first)));
    EXPECT_EQ(GetProp(window, "RUN"), handle(first));
    ASSERT_TRUE(SetProp(window, "run", handle(second)));
    EXPECT_EQ(GetProp(window, "Run"), handle(second)) << "the same name is replaced";
    EXPECT_EQ(RemoveProp(window, "Run"), handle(second));
    EXPECT_EQ(RemoveProp(window, "Run"), nullptr);
    EXPECT_EQ(GetProp(window, "Run"), nullptr);
    EXPECT_FALSE(SetProp(window, nullptr, handle(first)));
    ASSERT_TRUE(SetProp(window, "Run", handle(first)));
    DestroyWindow(window);
    EXPECT_EQ(GetProp(window, "Run"), nullptr);
    EXPECT_FALSE(SetProp(window, "Run", handle(first)));
}

namespace {

// The caption's pixels of a framed top-level.
const Surface& CaptionOf(HWND window)
{
    return *user::LookUpWindow(window)->caption;
}

// The columns of the caption in which the title's ink (`ink`) shows.
std::pair<int, int> InkColumns(const Surface& caption, std::uint32_t ink)
{
    int first = caption.width, last = -1;
    for (int y = 0; y < caption.height; ++y)
        for (int x = caption.height; x < caption.width; ++x)
            if (caption.Row(y)[x] == ink) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    return {first, last};
}

}  // namespace

TEST(Captions, TheActiveWindowsIsNavyTheOthersWhiteTheTitleCentredBesideTheSystemMenuBox)
{
    HeadlessSession session(ScreenOptions(800, 600));
    const DWORD framed = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    HWND first = CreateRecordingWindow(10, 10, 300, 120, framed);
    SetWindowText(first, "Eins");
    ASSERT_EQ(GetActiveWindow(), first);
    const Surface& caption = CaptionOf(first);
    const int height = caption.height;
    ASSERT_GT(height, 8);
    // Right of the box the ground is the active colour, the title white.
    EXPECT_EQ(caption.Row(1)[caption.width - 2], 0x000080u);
    auto [left, right] = InkColumns(caption, 0xFFFFFF);
    ASSERT_LE(left, right) << "no title";
    const int titleCentre = (left + right) / 2, areaCentre = (height + caption.width) / 2;
    EXPECT_LE(std::abs(titleCentre - areaCentre), 3) << "the title is centred, " << left << " to " << right;
    // The box: gray, parted by a black line, its bar white.
    EXPECT_EQ(caption.Row(1)[1], 0xC0C0C0u);
    EXPECT_EQ(caption.Row(1)[height - 1], 0x000000u);
    EXPECT_EQ(caption.Row(height / 2 - 1)[height / 2], 0xFFFFFFu);

    HWND second = CreateRecordingWindow(40, 40, 300, 120, framed);
    ASSERT_EQ(GetActiveWindow(), second);
    EXPECT_EQ(CaptionOf(first).Row(1)[CaptionOf(first).width - 2], 0xFFFFFFu) << "inactive: white";
    EXPECT_LE(InkColumns(CaptionOf(first), 0x000000).first, right) << "its title in black";
    EXPECT_EQ(CaptionOf(second).Row(1)[CaptionOf(second).width - 2], 0x000080u);

    DestroyWindow(second);
    EXPECT_EQ(CaptionOf(first).Row(1)[CaptionOf(first).width - 2], 0x000080u) << "active again";

    HWND plain = CreateRecordingWindow(60, 60, 200, 100, WS_POPUP | WS_VISIBLE | WS_CAPTION);
    EXPECT_EQ(CaptionOf(plain).Row(1)[1], 0x000080u) << "no system menu, no box";
}
