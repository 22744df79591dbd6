// Window timers. A due timer is not queued; it turns into one WM_TIMER when
// nothing else waits, so a timer never has more than one message pending and
// a busy program does not pile them up.
#include <algorithm>
#include <vector>

#include "platform/user/session_state.h"

namespace user {

namespace {

std::vector<Timer>& Timers()
{
    return CurrentSession().timers;
}

}  // namespace

std::optional<std::uint64_t> NextTimerDue()
{
    std::optional<std::uint64_t> next;
    for (const Timer& timer : Timers())
        if (!next || timer.due < *next) next = timer.due;
    return next;
}

bool TakeDueTimer(HWND filter, MSG* msg, bool remove)
{
    std::uint64_t now = Now();
    Timer* earliest = nullptr;
    for (Timer& timer : Timers())
        if (timer.due <= now && (!filter || timer.window == filter) && (!earliest || timer.due < earliest->due))
            earliest = &timer;
    if (!earliest) return false;
    *msg = MakeMessage(earliest->window, WM_TIMER, earliest->id, reinterpret_cast<LPARAM>(earliest->proc));
    // The next one counts from now: a late timer does not catch up with a burst.
    if (remove) earliest->due = now + earliest->intervalMs;
    return true;
}

void KillWindowTimers(HWND window)
{
    std::erase_if(Timers(), [window](const Timer& timer) { return timer.window == window; });
}

}  // namespace user

UINT SetTimer(HWND window, UINT id, UINT intervalMs, TIMERPROC timerProc)
{
    if (!user::LookUpWindow(window)) return 0;
    std::uint64_t interval = std::max<std::uint64_t>(intervalMs, 1);
    std::uint64_t due = user::Now() + interval;
    std::vector<user::Timer>& timers = user::Timers();
    auto found = std::find_if(timers.begin(), timers.end(),
                              [&](const user::Timer& timer) { return timer.window == window && timer.id == id; });
    if (found != timers.end())
        *found = user::Timer{window, id, interval, timerProc, due};
    else
        timers.push_back(user::Timer{window, id, interval, timerProc, due});
    return id != 0 ? id : 1;
}

BOOL KillTimer(HWND window, UINT id)
{
    return std::erase_if(user::Timers(),
                         [&](const user::Timer& timer) { return timer.window == window && timer.id == id; }) > 0
               ? TRUE
               : FALSE;
}
