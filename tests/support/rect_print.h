// RECT compared and printed whole in test expectations, so a failure shows
// both rectangles instead of a bare "false".
#pragma once

#include <ostream>

#include "platform/win16.h"

inline bool operator==(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

inline void PrintTo(const RECT& r, std::ostream* out)
{
    *out << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}
