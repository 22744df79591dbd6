// Joining a frame's damage into fewer rectangles.
#include "platform/backend/joined_damage.h"

#include <algorithm>
#include <cstdint>

#include "platform/backend/screen_rect.h"

namespace backend {

namespace {

std::int64_t Area(const RECT& r)
{
    return static_cast<std::int64_t>(r.right - r.left) * (r.bottom - r.top);
}

RECT Bounds(const RECT& a, const RECT& b)
{
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

bool WorthJoining(const RECT& a, const RECT& b)
{
    return Area(Bounds(a, b)) * 4 <= (Area(a) + Area(b)) * 5;
}

}  // namespace

std::vector<RECT> JoinedDamage(std::span<const RECT> damage)
{
    std::vector<RECT> joined;
    joined.reserve(damage.size());
    for (RECT rect : damage) {
        if (IsEmpty(rect)) continue;
        // A box that grew may now join one passed over before: look again from the start.
        for (std::size_t i = 0; i < joined.size();) {
            if (!WorthJoining(joined[i], rect)) {
                ++i;
                continue;
            }
            rect = Bounds(joined[i], rect);
            joined.erase(joined.begin() + static_cast<std::ptrdiff_t>(i));
            i = 0;
        }
        joined.push_back(rect);
    }
    return joined;
}

}  // namespace backend
