// CRect: a RECT with the few operations the program uses.
#pragma once

#include <utility>

#include "platform/win16.h"

class CRect : public RECT {
public:
    CRect() : RECT{0, 0, 0, 0} {}
    CRect(int l, int t, int r, int b)
        : RECT{static_cast<std::int16_t>(l), static_cast<std::int16_t>(t), static_cast<std::int16_t>(r),
               static_cast<std::int16_t>(b)}
    {
    }

    // Swaps left and right when right is less than left, and top and bottom
    // when top is greater than bottom.
    void NormalizeRect()
    {
        if (right < left) std::swap(left, right);
        if (top > bottom) std::swap(top, bottom);
    }

    operator LPRECT() { return this; }             // NOLINT: the framework's conversion
    operator const RECT*() const { return this; }  // NOLINT
};
