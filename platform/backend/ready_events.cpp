// What a desktop backend hands out before it waits.
#include "platform/backend/ready_events.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace backend {

std::uint64_t DeadlineAfter(std::uint64_t now, std::uint64_t timeoutMs)
{
    return timeoutMs == kWaitForever || timeoutMs > kWaitForever - now ? kWaitForever : now + timeoutMs;
}

int PollTimeout(std::uint64_t now, std::uint64_t until)
{
    if (until == kWaitForever) return -1;
    return static_cast<int>(std::min<std::uint64_t>(until > now ? until - now : 0, INT_MAX));
}

bool TakeReadyEvent(const std::optional<int>& endCode, std::deque<Event>& pending, ProgramFocus& focus,
                    std::uint64_t now, Event& event)
{
    if (endCode) {
        event = Event{};
        event.kind = EventKind::End;
        event.exitCode = *endCode;
        return true;
    }
    if (!pending.empty()) {
        event = std::move(pending.front());
        pending.pop_front();
        return true;
    }
    if (std::optional<EventKind> kind = focus.Expire(now)) {
        event = Event{};
        event.kind = *kind;
        return true;
    }
    return false;
}

}  // namespace backend
