// The monitors of a desktop as one screen: the screen is the bounding
// rectangle of all of them, its (0, 0) at the rectangle's top-left. With a
// scale, the screen and the monitors are in USER's pixels, each of them
// `scale` device pixels across and down.
#pragma once

#include <optional>
#include <vector>

#include "platform/backend/display_scale.h"
#include "platform/win16.h"

namespace backend {

struct DesktopRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

class MonitorLayout {
public:
    // Null when no monitor has an area. Monitors of no area are left out.
    static std::optional<MonitorLayout> FromMonitors(const std::vector<DesktopRect>& desktopRects, int scale = 1);

    // Where the screen's (0, 0) lies on the desktop.
    int OriginX() const { return m_bounds.x; }
    int OriginY() const { return m_bounds.y; }
    // The bounding rectangle's size, kept within the platform's 16-bit coordinates.
    SIZE ScreenSize() const { return m_screen; }
    // Every monitor in screen coordinates, in the desktop's order: the USER
    // pixels that show any of its device pixels.
    const std::vector<RECT>& Monitors() const { return m_monitors; }
    // The same monitors in device pixels from the screen's (0, 0).
    const std::vector<RECT>& DeviceMonitors() const { return m_deviceMonitors; }
    int Scale() const { return m_scale; }
    // The monitor holding the point, or the nearest one to it.
    RECT MonitorAt(POINT pt) const;

private:
    DesktopRect m_bounds;  // on the desktop
    SIZE m_screen{0, 0};
    std::vector<RECT> m_monitors;
    std::vector<RECT> m_deviceMonitors;
    int m_scale = 1;
};

}  // namespace backend
