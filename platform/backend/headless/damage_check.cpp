/*
 * Finds pixel changes that a present left out of its damage. Track takes the first copy of a
 * buffer, Present refreshes the copy inside the damage and then compares it with the live pixels
 * in full, and Forget drops the entry. The live pixels are read through the pointer given to
 * Track, so that buffer must stay valid until Forget.
 */
#include "platform/backend/headless/damage_check.h"

#include <algorithm>
#include <cstring>

namespace backend::headless {

void DamageCheck::Track(TopLevelId id, const PixelBuffer& pixels)
{
    Shown& shown = m_shown[id];
    shown.pixels = pixels;
    const std::size_t count = static_cast<std::size_t>(std::max(pixels.width, 0)) * std::max(pixels.height, 0);
    shown.copy.assign(pixels.pixels, pixels.pixels ? pixels.pixels + count : pixels.pixels);
}

void DamageCheck::Forget(TopLevelId id)
{
    m_shown.erase(id);
}

void DamageCheck::Present(TopLevelId id, std::span<const RECT> damage)
{
    ++m_presents;
    auto found = m_shown.find(id);
    if (found == m_shown.end() || !found->second.pixels.pixels) return;
    Shown& shown = found->second;
    const int width = shown.pixels.width;
    const int height = shown.pixels.height;
    for (const RECT& rect : damage) {
        // Clipped to the buffer before any copying: at width 100, a rectangle from -5 to 120
        // covers columns 0 to 99.
        const int left = std::max<int>(rect.left, 0), top = std::max<int>(rect.top, 0);
        const int right = std::min<int>(rect.right, width), bottom = std::min<int>(rect.bottom, height);
        if (right <= left || bottom <= top) continue;
        m_pixelsPresented += static_cast<std::uint64_t>(right - left) * static_cast<std::uint64_t>(bottom - top);
        for (int y = top; y < bottom; ++y) {
            const std::size_t at = static_cast<std::size_t>(y) * width + left;
            std::memcpy(shown.copy.data() + at, shown.pixels.pixels + at, (right - left) * sizeof(std::uint32_t));
        }
    }
    // After the first miss the comparison stops for good, while the copies and totals are still
    // kept up.
    if (!m_firstMiss.empty()) return;
    for (std::size_t i = 0; i < shown.copy.size(); ++i) {
        if (shown.copy[i] == shown.pixels.pixels[i]) continue;
        m_firstMiss = "present " + std::to_string(m_presents) + " of top-level " + std::to_string(id) + ": pixel (" +
                      std::to_string(i % width) + ", " + std::to_string(i / width) + ") changed outside the damage";
        return;
    }
}

}  // namespace backend::headless
