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
#include <deque>
#include <new>
#include <vector>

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

// A rectangle of pixels, right and bottom excluded, within the block.
struct PixelArea {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// Pages from `first` up to `end` of a block.
struct PageRun {
    std::size_t first;
    std::size_t end;
};

// Gives back the pages of a large block that drawing left all black, a few
// paints after the drawing: a page a picture leaves and comes back to
// within those paints is not given back and taken again, the work of a
// paint is bounded by what was drawn, and any drawing that turns a page
// black is caught, as every drawing notes what it wrote. Only a page that
// reads all zero goes back, and the system hands it back as zero when it is
// next touched, so the pixels read as they were drawn. Blocks smaller than
// kPagedPixelBytes are left alone.
class BlackPageSweep {
public:
    // Paints after the one that wrote a page before it is looked at.
    static constexpr std::uint32_t kPaintsKept = 2;
    // Pages a paint's sweep may look at beyond those written since.
    static constexpr std::size_t kPagesPerPaint = 2048;
    // Areas kept for one paint, at most; more grow the last one.
    static constexpr std::size_t kMostAreasAPaint = 64;

    void NoteWritten(const PixelRows& block, const PixelArea& area);
    // Ends a paint of the block: what was written kPaintsKept paints ago and
    // not since goes back where it is all black.
    void EndPaint(const PixelRows& block);
    // Whether written pages wait to be looked at.
    bool Pending() const { return !m_pending.empty(); }

private:
    struct Written {
        PixelArea area;
        std::uint32_t paint;
        int nextRow;  // the first row not looked at yet
    };
    bool Sweeps(const PixelRows& block) const;
    std::size_t SweepRows(const PixelRows& block, Written& written, std::size_t budget, class PageRelease& release);

    std::deque<Written> m_pending;
    // For each page, the low byte of the paint that last wrote it: a page
    // written again is looked at for its later writing only.
    std::vector<std::uint8_t> m_lastPaint;
    std::uint32_t m_paint = 0;
    std::size_t m_pagesNoted = 0;  // written and not looked at yet
    std::size_t m_areasThisPaint = 0;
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
