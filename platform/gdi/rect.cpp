// Rectangle arithmetic. Fields are 16 bits wide, and a sum that does not fit
// wraps around in them.
#include <algorithm>

#include "platform/gdi/gdi.h"

namespace {

std::int16_t Wrap16(int value)
{
    return static_cast<std::int16_t>(value);
}

}  // namespace

void OffsetRect(RECT* rect, int dx, int dy)
{
    if (!rect) return;
    // Each edge wraps on its own, so a move can turn a rectangle inside out: left 32760 and right
    // 32767 moved by 5 become 32765 and -32764, which IsRectEmpty reports as empty.
    rect->left = Wrap16(rect->left + dx);
    rect->right = Wrap16(rect->right + dx);
    rect->top = Wrap16(rect->top + dy);
    rect->bottom = Wrap16(rect->bottom + dy);
}

BOOL IsRectEmpty(const RECT* rect)
{
    return !rect || rect->right <= rect->left || rect->bottom <= rect->top;
}

BOOL IntersectRect(RECT* result, const RECT* a, const RECT* b)
{
    if (!result) return FALSE;
    RECT meet{};
    if (a && b) {
        meet = RECT{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
                    std::min(a->bottom, b->bottom)};
    }
    // Rectangles that do not meet leave crossed edges: spans 0 to 10 and 20 to 30 give left 20 and
    // right 10. Building the overlap in a local lets result point to a or b.
    if (IsRectEmpty(&meet)) {
        *result = RECT{0, 0, 0, 0};
        return FALSE;
    }
    *result = meet;
    return TRUE;
}

BOOL UnionRect(RECT* result, const RECT* a, const RECT* b)
{
    if (!result) return FALSE;
    // Null counts as empty, so the branches below read only rectangles that exist, and an empty
    // one does not stretch the box.
    bool aEmpty = IsRectEmpty(a);
    bool bEmpty = IsRectEmpty(b);
    if (aEmpty && bEmpty) {
        *result = RECT{0, 0, 0, 0};
        return FALSE;
    }
    if (aEmpty) {
        *result = *b;
    } else if (bEmpty) {
        *result = *a;
    } else {
        *result = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                       std::max(a->bottom, b->bottom)};
    }
    return TRUE;
}

BOOL PtInRect(const RECT* rect, POINT point)
{
    return rect && point.x >= rect->left && point.x < rect->right && point.y >= rect->top && point.y < rect->bottom;
}
