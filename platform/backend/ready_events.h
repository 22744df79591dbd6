// The start of a desktop backend's wait: what it has to hand out before it
// waits for the display again.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>

#include "platform/backend/backend.h"
#include "platform/backend/program_focus.h"

namespace backend {

// The moment a wait of timeoutMs that starts at `now` runs out;
// kWaitForever for a wait without limit (or one that would reach past it).
std::uint64_t DeadlineAfter(std::uint64_t now, std::uint64_t timeoutMs);

// Milliseconds from `now` to `until` for poll(): -1 for kWaitForever, 0 once
// it has passed.
int PollTimeout(std::uint64_t now, std::uint64_t until);

// The event that is ready without waiting, in this order: the End once the
// backend has ended (on every call from then on), the oldest of the events
// it translated and queued, the program's deactivation come due. False when
// none is.
bool TakeReadyEvent(const std::optional<int>& endCode, std::deque<Event>& pending, ProgramFocus& focus,
                    std::uint64_t now, Event& event);

}  // namespace backend
