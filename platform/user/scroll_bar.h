// A vertical scroll bar drawn inside a control: its parts for a list of
// items shown a number of rows at a time, which part a point is on, where a
// dragged thumb puts the first row, and its painting. A list box draws one;
// anything else that scrolls rows can. Internal to USER.
#pragma once

#include "platform/win16.h"

namespace user {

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

}  // namespace user
