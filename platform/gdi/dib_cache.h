// The last pictures GDI drew, kept as surface pixels at the size they were
// drawn. The saver draws the same picture frame after frame, only at another
// place, and another picture after each bounce;
// with the pixels kept, such a frame is a copy of rows instead of a colour
// lookup for every pixel. A drawing is served from here only when everything
// that decides its pixels is what it was last time, the source bytes
// included, so a picture changed in place, at the same address or not, is
// drawn afresh. Source bytes in a large global block are watched for writes
// (write_watch.h), which costs nothing per drawing: any write to the block,
// through whatever pointer, ends the watch, and the next drawing converts
// again. Other sources are kept as a copy and compared. Internal to GDI.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/gdi/device_rect.h"
#include "platform/gdi/surface.h"
#include "platform/kernel/shared_pages.h"
#include "platform/kernel/write_watch.h"

namespace gdi {

// Everything but the source bytes that decides the pixels of a drawing.
struct KeptDrawingKey {
    int bitCount = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::int64_t bandFirst = 0;
    std::int64_t bandEnd = 0;
    std::array<std::uint32_t, 256> colors{};
    std::array<std::int64_t, 4> horizontal{};  // destination length, source start, source length, mirrored
    std::array<std::int64_t, 4> vertical{};

    bool operator==(const KeptDrawingKey&) const = default;
};

// A drawing is remembered the first time it is seen and drawn directly;
// when the same drawing comes again its pixels are made and kept, and every
// later one is a copy of them. So a picture drawn once costs no more than a
// copy of its source bytes.
class KeptDrawing {
public:
    // Drawings larger than this, in source bytes or in pixels drawn, are not
    // kept: a picture of the size of a 4K screen is, since converting it on
    // every frame would cost several times what showing it does.
    static constexpr std::size_t kLargestSourceBytes = std::size_t{64} << 20;
    static constexpr std::size_t kLargestPixels = std::size_t{1} << 24;
    // Kept pixels from this size on are shared with the display: below it, a
    // copy costs less than the server's attaching a segment of them.
    static constexpr std::size_t kSmallestSharedBytes = 256 * 1024;

    // True when this drawing, source bytes included, is the one remembered.
    bool Matches(const KeptDrawingKey& key, std::span<const BYTE> source) const;
    // Remembers a drawing, forgetting the one before and its pixels.
    void Remember(const KeptDrawingKey& key, std::span<const BYTE> source);

    bool HasPixels() const { return m_hasPixels; }
    std::size_t PixelBytes() const
    {
        return m_hasPixels ? static_cast<std::size_t>(Width()) * static_cast<std::size_t>(Height()) * 4 : 0;
    }
    // Drops the drawing and its pixels.
    void Forget() { *this = KeptDrawing(); }
    // The remembered drawing is too large to keep its pixels.
    bool Refused() const { return m_refused; }
    void Refuse() { m_refused = true; }
    // A pixel surface for the caller to draw the remembered drawing into: the
    // destination columns and rows that it covers when nothing clips it (in
    // destination offsets, (0, 0) at the destination's top-left).
    Surface& MakePixels(const DeviceRect& covered);
    // Moves the pixels just made into pages shared with the display, where
    // they are large enough to be worth showing from there; they stay where
    // they are when no shared memory can be had.
    void ShareMadePixels();
    // Copies the kept pixels that fall inside `area` (device coordinates of
    // `surface`) with the destination's top-left at (destLeft, destTop); with
    // shared pixels, the surface notes the part as their copy.
    void CopyTo(Surface& surface, std::int64_t destLeft, std::int64_t destTop, const DeviceRect& area) const;

private:
    // The kept pixels' size: the run the drawing covers.
    int Width() const { return static_cast<int>(m_covered.right - m_covered.left); }
    int Height() const { return static_cast<int>(m_covered.bottom - m_covered.top); }

    KeptDrawingKey m_key;
    // The source as it was seen: watched where it lies, or copied.
    const BYTE* m_sourceAt = nullptr;
    std::size_t m_sourceBytes = 0;
    kernel::WriteWatch m_watch;
    std::vector<BYTE> m_source;
    bool m_remembered = false;
    bool m_refused = false;
    bool m_hasPixels = false;
    DeviceRect m_covered;
    Surface m_pixels;                                     // while made, or when not shared
    std::shared_ptr<const kernel::SharedPages> m_shared;  // rows of Width() pixels
};

// The drawings kept at once: one for each picture a program shows in turn
// (the saver's four headings, each with a picture of its own), so that a
// change of picture does not convert the next one again; the one drawn
// longest ago is forgotten first, and together they keep no more pixels
// than one drawing of the largest size may.
class KeptDrawings {
public:
    static constexpr std::size_t kCount = 4;
    static constexpr std::size_t kLargestPixelBytes = KeptDrawing::kLargestPixels * sizeof(std::uint32_t);

    // The kept drawing that is this drawing (*matched true), or the one that
    // now remembers it in place of the one drawn longest ago (*matched false).
    KeptDrawing& For(const KeptDrawingKey& key, std::span<const BYTE> source, bool* matched);
    // After `made` made its pixels: forgets the others, longest unused first,
    // until all the pixels kept fit within kLargestPixelBytes.
    void Trim(const KeptDrawing& made);

private:
    std::array<KeptDrawing, kCount> m_drawings;
    std::array<std::uint64_t, kCount> m_usedAt{};  // when each was last asked for
    std::uint64_t m_clock = 0;
};

// The kept drawings of the session (gdi_state.h).
KeptDrawings& KeptDrawingsOfSession();

}  // namespace gdi
