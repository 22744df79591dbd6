// The vertical scroll bar a list box draws inside its border: its parts, what
// lies under a point, where the thumb puts the first item shown, and the
// drawing in the flat 16-colour look. Internal to USER.
#pragma once

#include "platform/win16.h"

namespace user {

// The width of the bar and the height of its arrow buttons.
constexpr int kScrollBarWidth = 16;

enum class ScrollPart { None, LineUp, LineDown, PageUp, PageDown, Thumb };

struct ScrollBarLayout {
    RECT bar{0, 0, 0, 0};
    RECT up{0, 0, 0, 0};
    RECT down{0, 0, 0, 0};
    RECT track{0, 0, 0, 0};  // between the arrows
    RECT thumb{0, 0, 0, 0};  // empty when the track has no room for it
};

// The parts of a bar occupying `bar` for a list of `count` items showing
// `rows` at a time from `top`.
ScrollBarLayout LayOutScrollBar(const RECT& bar, int top, int count, int rows);
ScrollPart ScrollPartAt(const ScrollBarLayout& layout, POINT pt);
// The first item shown when the thumb's top edge is dragged to `thumbTop`.
int TopForThumb(const ScrollBarLayout& layout, int thumbTop, int count, int rows);
// `pressed` draws that arrow pushed in.
void PaintScrollBar(HDC dc, const ScrollBarLayout& layout, ScrollPart pressed);

// A raised button face with the platform's bevel, pushed in or not, and the
// black triangle of a drop-down or scroll arrow inside a rectangle.
void PaintRaisedFace(HDC dc, const RECT& rect, bool pushed);
void PaintArrow(HDC dc, const RECT& rect, bool pointsUp, bool pushed);

}  // namespace user
