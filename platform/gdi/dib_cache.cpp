#include "platform/gdi/dib_cache.h"

#include "platform/gdi/gdi_state.h"

#include <algorithm>
#include <cstring>

namespace gdi {

bool KeptDrawing::Matches(const KeptDrawingKey& key, std::span<const BYTE> source) const
{
    if (!m_remembered || !(m_key == key) || m_sourceBytes != source.size()) return false;
    if (m_watch.Watching()) return m_sourceAt == source.data() && m_watch.Unwritten();
    return std::memcmp(m_source.data(), source.data(), source.size()) == 0;
}

void KeptDrawing::Remember(const KeptDrawingKey& key, std::span<const BYTE> source)
{
    m_key = key;
    m_sourceAt = source.data();
    m_sourceBytes = source.size();
    // Watched before the bytes are read for the kept pixels, so that no
    // write after that read goes unseen.
    m_watch = kernel::WriteWatch::OfGlobalBytes(source.data(), source.size());
    if (m_watch.Watching())
        m_source = std::vector<BYTE>();
    else
        m_source.assign(source.begin(), source.end());
    m_remembered = true;
    m_refused = false;
    m_hasPixels = false;
    m_pixels = Surface();
}

Surface& KeptDrawing::MakePixels(const DeviceRect& covered)
{
    m_covered = covered;
    m_pixels = Surface(static_cast<int>(covered.right - covered.left), static_cast<int>(covered.bottom - covered.top));
    m_hasPixels = true;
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
    return CurrentState().lastDrawing;
}

}  // namespace gdi
