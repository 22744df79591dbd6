// The one message queue: sending, posting and taking messages in the
// platform's order of priority.
#include <algorithm>

#include "platform/user/session_state.h"

namespace user {

namespace {

// A program that posts without ever taking its messages gets FALSE, as a full
// queue did on the platform, instead of using up the memory.
constexpr std::size_t kPostedLimit = 10000;

// A null filter accepts every window, and first and last both 0 mean no limit on the message;
// otherwise both ends of the range are included. A given filter must equal the handle exactly, so
// messages for its child windows stay queued.
bool Matches(const MSG& msg, HWND filter, UINT first, UINT last)
{
    if (filter && msg.hwnd != filter) return false;
    return (first == 0 && last == 0) || (msg.message >= first && msg.message <= last);
}

bool InRange(UINT message, UINT first, UINT last)
{
    return (first == 0 && last == 0) || (message >= first && message <= last);
}

bool IsMouseMessage(UINT message)
{
    return message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK;
}

// Copies out the oldest match, searching past messages that do not match; those keep their place.
// Without remove the match stays too, and the same call finds it again.
bool TakeFrom(std::deque<MSG>& queue, MSG* msg, HWND filter, UINT first, UINT last, bool remove)
{
    auto found = std::find_if(queue.begin(), queue.end(),
                              [&](const MSG& queued) { return Matches(queued, filter, first, last); });
    if (found == queue.end()) return false;
    *msg = *found;
    if (remove) queue.erase(found);
    return true;
}

// Hands one event the backend has ready now to the input translation.
bool PumpReadyEvent()
{
    backend::Backend* backend = CurrentBackend();
    backend::Event event;
    if (!backend || !backend->NextEvent(event, 0)) return false;
    HandleBackendEvent(event);
    return true;
}

// Tries the sources in a fixed order: ended session, posted messages, pending quit, input,
// painting, timers. False means that none had a match now; GetMessage then waits and asks again.
// Both kinds of WM_QUIT ignore the window filter and the range.
bool TakeMessage(MSG* msg, HWND filter, UINT first, UINT last, bool remove)
{
    QueueState& queue = Queue();
    for (;;) {
        // This branch leaves endStatus set, so each further call gives WM_QUIT again and nested
        // message loops all come to an end. The quit flag below is used up by the first call that
        // removes it.
        if (queue.endStatus) {
            *msg = MakeMessage(nullptr, WM_QUIT, static_cast<WPARAM>(*queue.endStatus), 0);
            return true;
        }
        if (TakeFrom(queue.posted, msg, filter, first, last, remove)) return true;
        if (queue.bQuit) {
            *msg = MakeMessage(nullptr, WM_QUIT, static_cast<WPARAM>(queue.nQuitCode), 0);
            if (remove) queue.bQuit = false;
            return true;
        }
        // One event at a time, so a message is handled before the next event is looked at.
        if (queue.input.empty() && PumpReadyEvent()) continue;
        if (TakeFrom(queue.input, msg, filter, first, last, remove)) {
            // Sent only when the mouse message is really taken, so peeking at it repeatedly does
            // not repeat WM_SETCURSOR. The window gets it before the caller sees the mouse
            // message.
            if (remove && IsMouseMessage(msg->message))
                SendMessage(msg->hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(msg->hwnd),
                            MAKELPARAM(HTCLIENT, msg->message));
            return true;
        }
        if (InRange(WM_PAINT, first, last)) {
            // Made from the update areas on demand rather than taken from a queue, so remove has
            // no effect: the message comes back until the area is validated.
            if (HWND window = FindWindowToPaint(filter)) {
                *msg = MakeMessage(window, WM_PAINT, 0, 0);
                return true;
            }
        }
        return InRange(WM_TIMER, first, last) && TakeDueTimer(filter, msg, remove);
    }
}

// Waits for the next event or the next timer, whichever comes first.
void WaitForWork()
{
    backend::Backend* backend = CurrentBackend();
    if (!backend) {
        // Nothing could ever arrive: end rather than wait for ever.
        Queue().endStatus = 1;
        return;
    }
    std::uint64_t timeout = backend::kWaitForever;
    if (std::optional<std::uint64_t> due = NextTimerDue()) {
        const std::uint64_t now = Now();
        timeout = *due > now ? *due - now : 0;
    }
    backend::Event event;
    if (backend->NextEvent(event, timeout)) HandleBackendEvent(event);
}

}  // namespace

QueueState& Queue()
{
    return CurrentSession().queue;
}

backend::Backend* CurrentBackend()
{
    return Queue().pBackend;
}

std::uint64_t Now()
{
    backend::Backend* backend = CurrentBackend();
    return backend ? backend->Now() : 0;
}

MSG MakeMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The time and cursor position are those of this call. A WM_PAINT or WM_QUIT made in
    // TakeMessage is therefore stamped when it is taken, not when its cause arose.
    MSG msg{window, message, wParam, lParam, static_cast<DWORD>(Now()), POINT{0, 0}};
    GetCursorPos(&msg.pt);
    return msg;
}

}  // namespace user

// Calls the window procedure directly, past the queues, and returns its result. The procedure may
// destroy the window, so callers must look up any record again afterwards.
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    user::WindowRecord* record = user::LookUpWindow(window);
    if (!record || !record->proc) return 0;
    WNDPROC proc = record->proc;
    return proc(window, message, wParam, lParam);
}

BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (window && !user::LookUpWindow(window)) return FALSE;
    std::deque<MSG>& posted = user::Queue().posted;
    if (posted.size() >= user::kPostedLimit) return FALSE;
    posted.push_back(user::MakeMessage(window, message, wParam, lParam));
    return TRUE;
}

// Only sets a flag, so matching messages already posted are still taken first. A second call
// before the flag is used replaces the exit code.
void PostQuitMessage(int exitCode)
{
    user::Queue().bQuit = true;
    user::Queue().nQuitCode = exitCode;
}

BOOL GetMessage(MSG* msg, HWND window, UINT first, UINT last)
{
    if (!msg) return FALSE;
    while (!user::TakeMessage(msg, window, first, last, true))
        user::WaitForWork();
    return msg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL PeekMessage(MSG* msg, HWND window, UINT first, UINT last, UINT remove)
{
    if (!msg) return FALSE;
    return user::TakeMessage(msg, window, first, last, (remove & PM_REMOVE) != 0) ? TRUE : FALSE;
}

LRESULT DispatchMessage(const MSG* msg)
{
    if (!msg || !user::LookUpWindow(msg->hwnd)) return 0;
    // A timer with a callback goes to that instead of the window procedure. The window check above
    // applies here too, so the callback is skipped once the window is gone.
    if (msg->message == WM_TIMER && msg->lParam) {
        reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, static_cast<UINT>(msg->wParam), msg->time);
        return 0;
    }
    if (msg->message == WM_PAINT) {
        user::DeliverPaint(msg->hwnd);
        return 0;
    }
    return SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}
