// The bounding rectangle of the monitors and the monitor nearest a point.
#include "platform/backend/monitor_layout.h"

#include <algorithm>
#include <climits>

namespace backend {

namespace {

constexpr int kLargest = 32767;  // the platform's coordinates are 16-bit

std::int16_t Coordinate(int value)
{
    return static_cast<std::int16_t>(std::clamp(value, -kLargest - 1, kLargest));
}

// How far the point lies outside the rectangle, along both axes together.
long DistanceOutside(const RECT& rect, POINT pt)
{
    long dx = pt.x < rect.left ? rect.left - pt.x : pt.x >= rect.right ? pt.x - rect.right + 1 : 0;
    long dy = pt.y < rect.top ? rect.top - pt.y : pt.y >= rect.bottom ? pt.y - rect.bottom + 1 : 0;
    return dx + dy;
}

}  // namespace

std::optional<MonitorLayout> MonitorLayout::FromMonitors(const std::vector<DesktopRect>& desktopRects, int scale)
{
    std::vector<DesktopRect> shown;
    std::copy_if(desktopRects.begin(), desktopRects.end(), std::back_inserter(shown),
                 [](const DesktopRect& r) { return r.w > 0 && r.h > 0; });
    if (shown.empty()) return std::nullopt;
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    for (const DesktopRect& r : shown) {
        left = std::min(left, r.x);
        top = std::min(top, r.y);
        right = std::max(right, r.x + r.w);
        bottom = std::max(bottom, r.y + r.h);
    }
    MonitorLayout layout;
    layout.m_bounds = DesktopRect{left, top, right - left, bottom - top};
    const DisplayScale scaled{std::clamp(scale, kMinScale, kMaxScale)};
    layout.m_scale = scaled.n;
    layout.m_screen = scaled.ToUser(SIZE{Coordinate(right - left), Coordinate(bottom - top)});
    for (const DesktopRect& r : shown) {
        const RECT device{Coordinate(r.x - left), Coordinate(r.y - top), Coordinate(r.x + r.w - left),
                          Coordinate(r.y + r.h - top)};
        layout.m_deviceMonitors.push_back(device);
        // The last USER column or row of a screen whose size the scale does
        // not divide shows only in part, and is left out of the screen.
        RECT user = scaled.ToUser(device);
        user.right = std::min(user.right, layout.m_screen.cx);
        user.bottom = std::min(user.bottom, layout.m_screen.cy);
        layout.m_monitors.push_back(user);
    }
    return layout;
}

RECT MonitorLayout::MonitorAt(POINT pt) const
{
    const RECT* nearest = &m_monitors.front();
    for (const RECT& monitor : m_monitors)
        if (DistanceOutside(monitor, pt) < DistanceOutside(*nearest, pt)) nearest = &monitor;
    return *nearest;
}

}  // namespace backend
