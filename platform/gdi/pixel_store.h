// Where a surface keeps its pixels. A screen-sized surface is mostly black,
// and black costs no memory here: a large block comes straight from the
// system as pages that read as zero and take no memory until written, a
// pixel is written only when it changes, and pages a black fill leaves all
// black are given back. So a surface holds memory for what is drawn on it,
// not for its size, without a layout of its own: rows stay one after the
// other, as everything that reads a surface expects.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

namespace gdi {

// Blocks from this size on are the system's own pages.
constexpr std::size_t kPagedPixelBytes = std::size_t{1} << 20;

void* AllocateZeroedPixels(std::size_t bytes);
void FreePixels(void* block, std::size_t bytes);
// Gives back the pages of a block that spans of it (added in increasing
// order, as a fill goes down its rows) touch, wherever such a page is all
// zero; adjacent pages go back together, in one call to the system at the
// end. Blocks smaller than kPagedPixelBytes are left alone.
class BlackPageRelease {
public:
    BlackPageRelease(const void* block, std::size_t blockBytes);
    ~BlackPageRelease();
    BlackPageRelease(const BlackPageRelease&) = delete;
    BlackPageRelease& operator=(const BlackPageRelease&) = delete;

    void Add(const void* first, const void* end);

private:
    void Look(std::uintptr_t page, std::uintptr_t before, std::uintptr_t after);
    void Flush();

    std::uintptr_t m_base;
    std::size_t m_bytes;
    std::uintptr_t m_lastLooked = 0;  // the last page looked at, plus one page
    std::uintptr_t m_runStart = 0;    // black pages from here up to m_runEnd
    std::uintptr_t m_runEnd = 0;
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
