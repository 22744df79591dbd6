// Where a surface keeps its pixels. A screen-sized surface is mostly black,
// and black costs no memory here: a large block comes straight from the
// system as pages that read as zero and take no memory until written, a
// pixel is written only when it changes, and pages that drawing leaves all
// black are given back a few paints later. So a surface holds memory for
// what is drawn on it, not for its size, without a layout of its own: rows
// stay one after the other, as everything that reads a surface expects.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include "platform/win16.h"

namespace gdi {

// Blocks from this size on are the system's own pages.
constexpr std::size_t kPagedPixelBytes = std::size_t{1} << 20;

void* AllocateZeroedPixels(std::size_t bytes);
void FreePixels(void* block, std::size_t bytes);

// A block of pixel rows as the sweep sees it.
struct PixelRows {
    const std::uint32_t* pixels = nullptr;
    std::size_t count = 0;  // pixels in the block
    int width = 0;          // pixels a row
};

// Pages from `first` up to `end` of a block.
struct PageRun {
    std::size_t first;
    std::size_t end;
};

// Gives back the pages of a large block that drawing left all black, a few
// paints after the drawing: a page a picture leaves and comes back to
// within those paints is not given back and taken again, and any drawing
// that turns a page black is caught, as every drawing notes what it wrote.
// Each paint keeps the list of the pages it was the first to write since
// they were last looked at, and a page is looked at once, for its last
// writing: the work of a paint's end is bounded by the pages one paint
// wrote. Only a page that reads all zero goes back, and the system hands it
// back as zero when it is next touched, so the pixels read as they were
// drawn. Blocks smaller than kPagedPixelBytes are left alone.
class BlackPageSweep {
public:
    // Paints after the one that wrote a page before it is looked at.
    static constexpr std::uint32_t kPaintsKept = 2;

    // `area`: pixels within the block, right and bottom excluded.
    void NoteWritten(const PixelRows& block, const RECT& area);
    // Ends a paint of the block: what was written kPaintsKept paints ago and
    // not since goes back where it is all black.
    void EndPaint(const PixelRows& block);
    // Whether written pages wait to be looked at.
    bool Pending() const;

private:
    static constexpr std::uint32_t kPaintsHeld = kPaintsKept + 1;
    // A written page, and the 256-byte piece of it where the writing that
    // listed it began, where ink is most likely: looked at first, it keeps
    // a page that a picture still stands on without reading the rest.
    struct WrittenPage {
        std::uint32_t page;
        std::uint16_t inkPiece;
    };
    bool Sweeps(const PixelRows& block) const;
    void Follow(const PixelRows& block);
    // The mark of a paint's pages, never 0, which marks a page no list holds.
    static std::uint8_t Mark(std::uint32_t paint) { return static_cast<std::uint8_t>(1 + paint % kPaintsHeld); }

    // For each page, the mark of the paint whose list holds it, or 0.
    std::vector<std::uint8_t> m_listedBy;
    std::vector<WrittenPage> m_written[kPaintsHeld];  // a paint's list at its number modulo kPaintsHeld
    std::uint32_t m_paint = 0;
    std::vector<PageRun> m_blackRuns;  // a sweep's black pages, its room kept
};

// An allocator whose memory starts zero, and that writes an element only
// when it is not zero, so that zero pages stay untouched and unread. Every
// block is new when its elements are made: a surface's pixels are made once
// at its size and never grow into room that held pixels before.
template <typename T>
struct PixelAllocator {
    using value_type = T;

    PixelAllocator() = default;
    template <typename U>
    PixelAllocator(const PixelAllocator<U>&)
    {
    }

    T* allocate(std::size_t count)
    {
        void* block = AllocateZeroedPixels(count * sizeof(T));
        if (!block) throw std::bad_alloc();
        return static_cast<T*>(block);
    }
    void deallocate(T* block, std::size_t count) { FreePixels(block, count * sizeof(T)); }

    void construct(T*) {}
    void construct(T* at, const T& value)
    {
        if (value != T{}) *at = value;
    }

    template <typename U>
    bool operator==(const PixelAllocator<U>&) const
    {
        return true;
    }
};

}  // namespace gdi
