// Finding the rows of a rectangle that are not all black.
#include "platform/backend/inked_bands.h"

#include <algorithm>

#include "platform/backend/screen_rect.h"

namespace backend {

std::vector<RECT> InkedBands(const PixelBuffer& pixels, const RECT& rect)
{
    std::vector<RECT> bands;
    const RECT rc = Intersect(rect, RECT{0, 0, ClampToShort(pixels.width), ClampToShort(pixels.height)});
    if (IsEmpty(rc) || !pixels.pixels) return bands;
    bool inBand = false;
    for (int y = rc.top; y < rc.bottom; ++y) {
        const std::uint32_t* row = pixels.pixels + static_cast<std::size_t>(y) * pixels.width;
        const bool inked = std::any_of(row + rc.left, row + rc.right, [](std::uint32_t pixel) { return pixel != 0; });
        if (inked && !inBand) bands.push_back(RECT{rc.left, ClampToShort(y), rc.right, ClampToShort(y + 1)});
        if (inked) bands.back().bottom = ClampToShort(y + 1);
        inBand = inked;
    }
    return bands;
}

}  // namespace backend
