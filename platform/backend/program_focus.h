// Whether the program as a whole has the keyboard focus.
//
// The desktop reports focus per window; the program is told only when the
// focus comes from or goes to another program. When the focus moves between
// two of our windows the loss of the one arrives before the gain of the
// other, and SDL may hold either back for a moment, so a loss becomes a
// deactivation only when none of our windows has gained the focus within a
// short grace period.
#pragma once

#include <cstdint>
#include <optional>
#include <set>

#include "platform/backend/backend.h"

namespace backend {

class ProgramFocus {
public:
    static constexpr std::uint64_t kGraceMs = 250;

    // Activate when the program had no focus before, else nothing.
    std::optional<EventKind> Gained(TopLevelId id);
    void Lost(TopLevelId id, std::uint64_t now);
    // The window is gone; if it had the focus the program loses it, unless
    // another of its windows takes the focus over.
    void Forget(TopLevelId id, std::uint64_t now) { Lost(id, now); }

    // When a pending loss turns into a deactivation.
    std::optional<std::uint64_t> Deadline() const { return m_lossDeadline; }
    // Deactivate once the grace period of a loss has run out.
    std::optional<EventKind> Expire(std::uint64_t now);

private:
    std::set<TopLevelId> m_focused;
    bool m_bActive = false;
    std::optional<std::uint64_t> m_lossDeadline;
};

}  // namespace backend
