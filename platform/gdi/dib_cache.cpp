#include "platform/gdi/dib_cache.h"

#include <algorithm>
#include <cstring>

namespace gdi {

bool KeptDrawing::Holds(const KeptDrawingKey& key, std::span<const BYTE> source) const
{
    return m_valid && m_key == key && m_source.size() == source.size() &&
           std::memcmp(m_source.data(), source.data(), source.size()) == 0;
}

Surface& KeptDrawing::Keep(const KeptDrawingKey& key, const DeviceRect& covered, std::span<const BYTE> source)
{
    m_key = key;
    m_covered = covered;
    m_source.assign(source.begin(), source.end());
    const auto width = static_cast<int>(covered.right - covered.left);
    const auto height = static_cast<int>(covered.bottom - covered.top);
    m_pixels.width = width;
    m_pixels.height = height;
    m_pixels.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    m_valid = true;
    return m_pixels;
}

void KeptDrawing::CopyTo(Surface& surface, std::int64_t destLeft, std::int64_t destTop, const DeviceRect& area) const
{
    const std::int64_t keptLeft = destLeft + m_covered.left;
    const std::int64_t keptTop = destTop + m_covered.top;
    const DeviceRect part{std::max(area.left, keptLeft), std::max(area.top, keptTop),
                          std::min(area.right, keptLeft + m_pixels.width),
                          std::min(area.bottom, keptTop + m_pixels.height)};
    if (part.IsEmpty()) return;
    const auto count = static_cast<std::size_t>(part.right - part.left);
    for (std::int64_t y = part.top; y < part.bottom; ++y) {
        const std::uint32_t* from = m_pixels.Row(static_cast<int>(y - keptTop)) + (part.left - keptLeft);
        std::memcpy(surface.Row(static_cast<int>(y)) + part.left, from, count * sizeof *from);
    }
}

KeptDrawing& LastDrawing()
{
    static KeptDrawing drawing;
    return drawing;
}

}  // namespace gdi
