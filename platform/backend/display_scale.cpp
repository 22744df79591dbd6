// Choosing the scale from the desktop, and moving between its pixels and USER's.
#include "platform/backend/display_scale.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "platform/backend/screen_rect.h"

namespace backend {

namespace {

constexpr double kPlainDpi = 96.0;

std::optional<int> WholeScale(std::string_view text)
{
    int value = 0;
    auto [stop, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || failure != std::errc() || stop != text.data() + text.size()) return std::nullopt;
    if (value < kMinScale || value > kMaxScale) return std::nullopt;
    return value;
}

std::string_view TrimBlanks(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// The value of "Xft.dpi:" in a resource string of "name:\tvalue" lines.
std::optional<double> XftDpi(std::string_view resources)
{
    while (!resources.empty()) {
        const auto end = resources.find('\n');
        std::string_view line = resources.substr(0, end);
        resources = end == std::string_view::npos ? std::string_view{} : resources.substr(end + 1);
        const auto colon = line.find(':');
        if (colon == std::string_view::npos || TrimBlanks(line.substr(0, colon)) != "Xft.dpi") continue;
        const std::string value(TrimBlanks(line.substr(colon + 1)));
        char* stop = nullptr;
        const double dpi = std::strtod(value.c_str(), &stop);
        if (value.empty() || *stop != '\0' || !std::isfinite(dpi) || dpi <= 0) return std::nullopt;
        return dpi;
    }
    return std::nullopt;
}

}  // namespace

int ScaleFromDesktop(const char* gdkScale, const char* xResources)
{
    if (gdkScale && *gdkScale)
        if (std::optional<int> scale = WholeScale(gdkScale)) return *scale;
    if (xResources)
        if (std::optional<double> dpi = XftDpi(xResources))
            return static_cast<int>(std::clamp(std::lround(*dpi / kPlainDpi), long{kMinScale}, long{kMaxScale}));
    return 1;
}

POINT DisplayScale::ToUser(POINT device) const
{
    return POINT{ClampToShort(ToUser(int{device.x})), ClampToShort(ToUser(int{device.y}))};
}

RECT DisplayScale::ToUser(const RECT& device) const
{
    return RECT{ClampToShort(ToUser(int{device.left})), ClampToShort(ToUser(int{device.top})),
                ClampToShort(-ToUser(-int{device.right})), ClampToShort(-ToUser(-int{device.bottom}))};
}

RECT DisplayScale::ToDevice(const RECT& user) const
{
    return RECT{ClampToShort(user.left * n), ClampToShort(user.top * n), ClampToShort(user.right * n),
                ClampToShort(user.bottom * n)};
}

SIZE DisplayScale::ToUser(SIZE device) const
{
    return SIZE{static_cast<std::int16_t>(std::max(device.cx / n, 1)),
                static_cast<std::int16_t>(std::max(device.cy / n, 1))};
}

}  // namespace backend
