// The message queue: the order messages come in, posting and peeking,
// timers and the quit message.
#include <gtest/gtest.h>

#include "platform/backend/headless/headless_backend.h"
#include "platform/user/user.h"
#include "tests/support/headless_session.h"

using testing_support::CreateRecordingWindow;
using testing_support::HeadlessSession;
using testing_support::ScreenOptions;

namespace {

// Takes the next message and dispatches it, as a message loop does.
MSG Next()
{
    // Cleared first, so the caller gets defined fields. When GetMessage answers FALSE the quit
    // message is returned without being dispatched.
    MSG msg{};
    if (GetMessage(&msg, nullptr, 0, 0)) DispatchMessage(&msg);
    return msg;
}

}  // namespace

TEST(MessageQueue, PostedThenInputThenPaintThenTimer)
{
    HeadlessSession session;
    // Both moves are due at 10 ms, so one is still waiting when the first has been taken, and the
    // second half of the test has input ready.
    session.Script("10 move 5 5\n10 move 6 6\n");
    HWND window = CreateRecordingWindow(0, 0, 100, 100);
    ASSERT_NE(SetTimer(window, 5, 10, nullptr), 0);
    EXPECT_EQ(Next().message, WM_PAINT);      // the new window, at once
    // Nothing is ready after the paint, so waiting moves the clock on to 10 ms, where the move and
    // the timer are due together.
    EXPECT_EQ(Next().message, WM_MOUSEMOVE);  // at 10 ms the event comes before the due timer
    EXPECT_EQ(session.Screen().Now(), 10u);

    // Now all four kinds are ready at once. The window is invalidated before the message is
    // posted, so the order found below comes from the kind of message, not from which was raised
    // first.
    InvalidateRect(window, nullptr, FALSE);
    PostMessage(window, WM_USER, 0, 0);
    std::vector<UINT> order;
    for (int i = 0; i < 4; ++i)
        order.push_back(Next().message);
    EXPECT_EQ(order, (std::vector<UINT>{WM_USER, WM_MOUSEMOVE, WM_PAINT, WM_TIMER}));
    // The clock has not moved, so none of the four had to be waited for.
    EXPECT_EQ(session.Screen().Now(), 10u);
}

TEST(MessageQueue, QuitComesAfterThePostedMessagesWithItsCode)
{
    HeadlessSession session;
    // WS_POPUP without WS_VISIBLE leaves the window hidden, so no WM_PAINT gets in between the
    // messages the test counts.
    HWND window = CreateRecordingWindow(0, 0, 100, 100, WS_POPUP);
    PostMessage(window, WM_USER, 1, 0);
    // Quitting is noted, not queued in line: the message posted after it still comes out first.
    // GetMessage then answers FALSE, with the 3 in wParam.
    PostQuitMessage(3);
    PostMessage(window, WM_USER, 2, 0);
    MSG msg;
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.wParam, 1u);
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.wParam, 2u);
    EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 3u);
}

TEST(MessageQueue, TimerArrivesEveryInterval)
{
    HeadlessSession session;
    HWND window = CreateRecordingWindow(0, 0, 100, 100, WS_POPUP);
    // The return value cannot be the id here, since 0 would mean failure; the messages themselves
    // still carry 0 in wParam.
    EXPECT_NE(SetTimer(window, 0, 62, nullptr), 0u) << "timer id 0 still reports success";
    std::vector<std::uint64_t> times;
    for (int i = 0; i < 3; ++i) {
        MSG msg = Next();
        EXPECT_EQ(msg.message, WM_TIMER);
        EXPECT_EQ(msg.hwnd, window);
        EXPECT_EQ(msg.wParam, 0u);
        times.push_back(session.Screen().Now());
    }
    // Handling a message takes no time on the session's clock, so the times are exact multiples of
    // 62.
    EXPECT_EQ(times, (std::vector<std::uint64_t>{62, 124, 186}));
}

TEST(MessageQueue, ALateTimerHasOneMessageAndDoesNotCatchUp)
{
    HeadlessSession session;
    session.Script("500 move 1 1\n");
    HWND window = CreateRecordingWindow(0, 0, 100, 100, WS_POPUP);
    SetTimer(window, 7, 100, nullptr);
    // The program is busy until 500 ms: the clock moves past four intervals.
    backend::Event event;
    // Takes the event directly from the screen, past the message queue. The clock jumps to 500
    // without the queue having had a chance to hand out any timer message.
    ASSERT_TRUE(session.Screen().NextEvent(event, backend::kWaitForever));
    ASSERT_EQ(session.Screen().Now(), 500u);

    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_TIMER);
    // The intervals that went by leave one message between them, so a second look finds nothing.
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(Next().message, WM_TIMER);
    // The next message is a full interval after the late one, not one of those that were missed.
    EXPECT_EQ(session.Screen().Now(), 600u);
}

TEST(MessageQueue, RestartingAndKillingTimers)
{
    HeadlessSession session(ScreenOptions(640, 480, 1000));
    HWND window = CreateRecordingWindow(0, 0, 100, 100, WS_POPUP);
    EXPECT_EQ(SetTimer(window, 4, 300, nullptr), 4u);
    EXPECT_EQ(SetTimer(window, 4, 50, nullptr), 4u);  // the same id restarts it
    EXPECT_EQ(Next().message, WM_TIMER);
    // Had the first timer gone on beside the second or kept its interval, a message would not come
    // at 50 but at 300, or both would come.
    EXPECT_EQ(session.Screen().Now(), 50u);
    EXPECT_TRUE(KillTimer(window, 4));
    // The first call removed the timer, so the second finds none and says so.
    EXPECT_FALSE(KillTimer(window, 4));
    // Nothing is left to wait for but the end of the duration.
    MSG msg;
    // When the session's 1000 ms run out, GetMessage answers FALSE as it does for a quit, with a
    // status of its own in wParam.
    EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>(backend::headless::kTimeOutStatus));
    EXPECT_EQ(session.Screen().Now(), 1000u);
    // The end stays: a later loop ends at once too.
    EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0));
}

TEST(MessageQueue, ZeroIntervalRunsAtTheClockResolution)
{
    HeadlessSession session;
    HWND window = CreateRecordingWindow(0, 0, 100, 100, WS_POPUP);
    SetTimer(window, 1, 0, nullptr);
    Next();
    Next();
    // An interval of 0 is treated as 1 ms, so two messages bring the clock to 2. If it stayed 0,
    // the clock would never move.
    EXPECT_EQ(session.Screen().Now(), 2u);
}

TEST(MessageQueue, DestroyedWindowLosesItsTimers)
{
    HeadlessSession session(ScreenOptions(640, 480, 500));
    HWND window = CreateRecordingWindow(0, 0, 100, 100, WS_POPUP);
    SetTimer(window, 1, 100, nullptr);
    DestroyWindow(window);
    MSG msg;
    // A timer that outlived its window would make this return TRUE at 100 ms instead of running to
    // the end at 500.
    EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(session.Screen().Now(), 500u);
}

namespace {
// Filled by a plain callback that cannot carry state of its own; the test empties it before
// setting its timer.
std::vector<std::pair<HWND, UINT>> s_timerCalls;
void OnTestTimer(HWND hwnd, UINT, UINT id, DWORD)
{
    s_timerCalls.emplace_back(hwnd, id);
}
}  // namespace

TEST(MessageQueue, TimerProcedureIsCalledByDispatch)
{
    HeadlessSession session;
    HWND window = CreateRecordingWindow(0, 0, 100, 100, WS_POPUP);
    s_timerCalls.clear();
    SetTimer(window, 9, 20, OnTestTimer);
    // Drops what creating the window recorded, so the check on WM_TIMER sees only the dispatch.
    testing_support::ClearRecording();
    MSG msg = Next();
    EXPECT_EQ(msg.message, WM_TIMER);
    EXPECT_EQ(s_timerCalls, (std::vector<std::pair<HWND, UINT>>{{window, 9}}));
    EXPECT_TRUE(testing_support::RecordedOf({WM_TIMER}).empty()) << "the procedure replaces the window's message";
}

TEST(MessageQueue, PeekLeavesOrTakesAndFilters)
{
    HeadlessSession session;
    HWND first = CreateRecordingWindow(0, 0, 100, 100, WS_POPUP);
    HWND second = CreateRecordingWindow(0, 0, 100, 100, WS_POPUP);
    PostMessage(first, WM_USER, 1, 0);
    PostMessage(second, WM_USER + 1, 2, 0);
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.wParam, 1u);
    // Filtering by window passes over the older message for the first window and leaves it in
    // place.
    ASSERT_TRUE(PeekMessage(&msg, second, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 2u);
    // Only the WM_USER message is left, and it lies outside this range, so nothing is taken
    // although the queue is not empty.
    EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_USER + 1, WM_USER + 1, PM_REMOVE));
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 1u);
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST(MessageQueue, MessagesForADeadWindowAreNotDelivered)
{
    HeadlessSession session;
    HWND window = CreateRecordingWindow(0, 0, 100, 100, WS_POPUP);
    PostMessage(window, WM_USER, 0, 0);
    DestroyWindow(window);
    // Destroying a window sends it messages of its own, which must not be mistaken for the posted
    // one.
    testing_support::ClearRecording();
    MSG msg;
    // The posted message is still in the queue after its window is gone; it is DispatchMessage
    // that answers 0 and calls no procedure.
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(DispatchMessage(&msg), 0);
    EXPECT_TRUE(testing_support::Recorded().empty());
}

TEST(MessageQueue, SendCallsTheProcedureAtOnce)
{
    HeadlessSession session;
    HWND window = CreateRecordingWindow(0, 0, 100, 100, WS_POPUP);
    testing_support::SetResponder([](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_USER) return static_cast<LRESULT>(wParam * 2);
        return std::nullopt;
    });
    // No message loop runs here: the procedure is called within SendMessage, and its result, 21 *
    // 2, comes straight back.
    EXPECT_EQ(SendMessage(window, WM_USER, 21, 0), 42);
}
