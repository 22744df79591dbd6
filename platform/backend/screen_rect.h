// Rectangles on the screen as the backends clip them: the platform's 16-bit
// coordinates, to which the desktop's wider ones are clamped.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/win16.h"

namespace backend {

inline std::int16_t ClampToShort(int value)
{
    return static_cast<std::int16_t>(std::clamp(value, -32768, 32767));
}

inline bool IsEmpty(const RECT& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

// Moved by `by`, clamped to the platform's 16 bits.
inline RECT Shifted(const RECT& r, POINT by)
{
    return RECT{ClampToShort(r.left + by.x), ClampToShort(r.top + by.y), ClampToShort(r.right + by.x),
                ClampToShort(r.bottom + by.y)};
}

// The part both cover; the empty rectangle at 0 when they do not meet.
inline RECT Intersect(const RECT& a, const RECT& b)
{
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    return IsEmpty(r) ? RECT{0, 0, 0, 0} : r;
}

// What `outer` covers beside `inner` (which lies inside it): the band above,
// the band below, and the parts left and right over inner's rows; some may be
// empty.
inline std::array<RECT, 4> PartsAround(const RECT& outer, const RECT& inner)
{
    return {
        RECT{outer.left, outer.top, outer.right, inner.top}, RECT{outer.left, inner.bottom, outer.right, outer.bottom},
        RECT{outer.left, inner.top, inner.left, inner.bottom}, RECT{inner.right, inner.top, outer.right, inner.bottom}};
}

}  // namespace backend
