// The scroll bar's parts, hits and painting.
#include "platform/user/scroll_bar.h"

#include <algorithm>

#include "platform/gdi/gdi.h"
#include "platform/user/control_paint.h"

namespace user {

namespace {

constexpr int kMinThumb = 8;

}  // namespace

ScrollBarLayout LayOutScrollBar(const RECT& bar, int top, int count, int rows)
{
    ScrollBarLayout layout;
    layout.bar = bar;
    const int height = bar.bottom - bar.top;
    // A short bar shares its height between the two arrows.
    const int arrow = std::min(kScrollBarWidth, height / 2);
    layout.up = MakeRect(bar.left, bar.top, bar.right, bar.top + arrow);
    layout.down = MakeRect(bar.left, bar.bottom - arrow, bar.right, bar.bottom);
    layout.track = MakeRect(bar.left, bar.top + arrow, bar.right, bar.bottom - arrow);
    const int trackLength = layout.track.bottom - layout.track.top;
    const int hidden = count - rows;
    if (hidden <= 0 || trackLength < kMinThumb) return layout;
    const int thumbLength =
        std::clamp(static_cast<int>(static_cast<long long>(trackLength) * rows / count), kMinThumb, trackLength);
    const int travel = trackLength - thumbLength;
    const int offset = static_cast<int>(static_cast<long long>(travel) * std::clamp(top, 0, hidden) / hidden);
    layout.thumb = MakeRect(bar.left, layout.track.top + offset, bar.right, layout.track.top + offset + thumbLength);
    return layout;
}

ScrollPart ScrollPartAt(const ScrollBarLayout& layout, POINT pt)
{
    if (!PtInRect(&layout.bar, pt)) return ScrollPart::None;
    if (PtInRect(&layout.up, pt)) return ScrollPart::LineUp;
    if (PtInRect(&layout.down, pt)) return ScrollPart::LineDown;
    if (PtInRect(&layout.thumb, pt)) return ScrollPart::Thumb;
    if (layout.thumb.bottom > layout.thumb.top)
        return pt.y < layout.thumb.top ? ScrollPart::PageUp : ScrollPart::PageDown;
    return ScrollPart::None;
}

int TopForThumb(const ScrollBarLayout& layout, int thumbTop, int count, int rows)
{
    const int hidden = count - rows;
    const int thumbLength = layout.thumb.bottom - layout.thumb.top;
    const int travel = (layout.track.bottom - layout.track.top) - thumbLength;
    if (hidden <= 0 || travel <= 0) return 0;
    const int offset = std::clamp(thumbTop - layout.track.top, 0, travel);
    // Rounded to the nearest item, so the thumb lands where it was let go.
    return static_cast<int>((static_cast<long long>(offset) * hidden + travel / 2) / travel);
}

void PaintScrollBar(HDC dc, const ScrollBarLayout& layout, ScrollPart pressed)
{
    FillSolid(dc, layout.track, kFaceColor);
    // A thin line parts the bar from the items.
    FillSolid(dc, MakeRect(layout.bar.left, layout.bar.top, layout.bar.left + 1, layout.bar.bottom), kShadowColor);
    PaintArrow(dc, layout.up, true, pressed == ScrollPart::LineUp);
    PaintArrow(dc, layout.down, false, pressed == ScrollPart::LineDown);
    if (layout.thumb.bottom > layout.thumb.top) PaintRaisedFace(dc, layout.thumb, false);
}

}  // namespace user
