// Telling the program's own cursor moves from the user's.
//
// Moving the cursor makes the display report a motion to the new place, and
// the program must not see that as the user's move. Each move is remembered
// until its motion comes back (or a short while has passed, for a move the
// display reports to no window of ours); the motion that matches it is
// dropped, and so is every remembered move made before it.
#pragma once

#include <cstdint>
#include <deque>

#include "platform/win16.h"

namespace backend {

class WarpFilter {
public:
    static constexpr std::uint64_t kLifetimeMs = 500;

    void Warped(POINT target, std::uint64_t now);
    // True when a motion to pt is the echo of one of our own moves.
    bool IsEcho(POINT pt, std::uint64_t now);

private:
    struct Warp {
        POINT target;
        std::uint64_t expires;
    };
    std::deque<Warp> m_pending;
};

}  // namespace backend
