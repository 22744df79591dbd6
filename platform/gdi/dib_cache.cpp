#include "platform/gdi/dib_cache.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi/gdi_state.h"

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
    m_shared.reset();
}

Surface& KeptDrawing::MakePixels(const DeviceRect& covered)
{
    m_covered = covered;
    m_pixels = Surface(Width(), Height());
    m_shared.reset();
    m_hasPixels = true;
    return m_pixels;
}

void KeptDrawing::ShareMadePixels()
{
    const std::size_t bytes = m_pixels.pixels.size() * sizeof(std::uint32_t);
    if (bytes < kSmallestSharedBytes) return;
    kernel::SharedPages pages = kernel::SharedPages::Allocate(bytes);
    if (!pages.Data()) return;
    std::memcpy(pages.Data(), m_pixels.pixels.data(), bytes);
    m_shared = std::make_shared<const kernel::SharedPages>(std::move(pages));
    m_pixels = Surface();
}

void KeptDrawing::CopyTo(Surface& surface, std::int64_t destLeft, std::int64_t destTop, const DeviceRect& area) const
{
    const std::int64_t keptLeft = destLeft + m_covered.left;
    const std::int64_t keptTop = destTop + m_covered.top;
    const DeviceRect part{std::max(area.left, keptLeft), std::max(area.top, keptTop),
                          std::min(area.right, keptLeft + Width()), std::min(area.bottom, keptTop + Height())};
    if (part.IsEmpty()) return;
    const auto* kept = m_shared ? static_cast<const std::uint32_t*>(m_shared->Data()) : m_pixels.pixels.data();
    const auto count = static_cast<std::size_t>(part.right - part.left);
    for (std::int64_t y = part.top; y < part.bottom; ++y) {
        const std::uint32_t* from =
            kept + static_cast<std::size_t>(y - keptTop) * static_cast<std::size_t>(Width()) + (part.left - keptLeft);
        std::memcpy(surface.Row(static_cast<int>(y)) + part.left, from, count * sizeof *from);
    }
    if (!m_shared) return;
    kernel::SharedCopy& copy = surface.sharedCopy;
    copy.pages = m_shared;
    copy.segment = m_shared->Segment();
    copy.pixels = kept;
    copy.stride = Width();
    copy.rows = Height();
    copy.area = RECT{static_cast<std::int16_t>(part.left), static_cast<std::int16_t>(part.top),
                     static_cast<std::int16_t>(part.right), static_cast<std::int16_t>(part.bottom)};
    copy.left = static_cast<int>(part.left - keptLeft);
    copy.top = static_cast<int>(part.top - keptTop);
}

KeptDrawing& KeptDrawings::For(const KeptDrawingKey& key, std::span<const BYTE> source, bool* matched)
{
    std::size_t chosen = 0;
    for (std::size_t i = 0; i < kCount; ++i) {
        if (m_drawings[i].Matches(key, source)) {
            m_usedAt[i] = ++m_clock;
            *matched = true;
            return m_drawings[i];
        }
        if (m_usedAt[i] < m_usedAt[chosen]) chosen = i;
    }
    m_usedAt[chosen] = ++m_clock;
    m_drawings[chosen].Remember(key, source);
    *matched = false;
    return m_drawings[chosen];
}

void KeptDrawings::Trim(const KeptDrawing& made)
{
    for (;;) {
        std::size_t total = 0, oldest = kCount;
        for (std::size_t i = 0; i < kCount; ++i) {
            total += m_drawings[i].PixelBytes();
            if (&m_drawings[i] != &made && m_drawings[i].PixelBytes() > 0 &&
                (oldest == kCount || m_usedAt[i] < m_usedAt[oldest]))
                oldest = i;
        }
        if (total <= kLargestPixelBytes || oldest == kCount) return;
        m_drawings[oldest].Forget();
        m_usedAt[oldest] = 0;  // the first to take the next picture
    }
}

KeptDrawings& KeptDrawingsOfSession()
{
    return CurrentState().keptDrawings;
}

}  // namespace gdi
