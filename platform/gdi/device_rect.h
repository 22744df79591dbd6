// Rectangles in device pixels, wide enough that no sum of 16-bit logical
// coordinates, an origin and a 32-bit size can overflow. Internal to GDI.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/gdi/surface.h"

namespace gdi {

struct DeviceRect {
    std::int64_t left = 0;
    std::int64_t top = 0;
    std::int64_t right = 0;
    std::int64_t bottom = 0;

    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool operator==(const DeviceRect&) const = default;
};

// The part of `rect` (device coordinates) that the context may draw on: its
// clip rectangle, and the surface itself in case a context was set up with a
// clip rectangle that reaches past it.
inline DeviceRect ClipToContext(const DeviceContext& dc, const DeviceRect& rect)
{
    DeviceRect clipped;
    const std::int64_t width = dc.surface ? dc.surface->width : 0;
    const std::int64_t height = dc.surface ? dc.surface->height : 0;
    clipped.left = std::max<std::int64_t>({rect.left, dc.clip.left, 0});
    clipped.top = std::max<std::int64_t>({rect.top, dc.clip.top, 0});
    clipped.right = std::min<std::int64_t>({rect.right, dc.clip.right, width});
    clipped.bottom = std::min<std::int64_t>({rect.bottom, dc.clip.bottom, height});
    return clipped;
}

}  // namespace gdi
