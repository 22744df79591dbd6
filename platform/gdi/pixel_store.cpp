// Pixel blocks as the system's zero pages, and black pages given back.
#include "platform/gdi/pixel_store.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace gdi {

namespace {

std::size_t PageBytes()
{
    static const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return page;
}

bool IsAllZero(const unsigned char* page, std::size_t bytes)
{
    return page[0] == 0 && std::memcmp(page, page + 1, bytes - 1) == 0;
}

}  // namespace

void* AllocateZeroedPixels(std::size_t bytes)
{
    if (bytes < kPagedPixelBytes) return std::calloc(std::max<std::size_t>(bytes, 1), 1);
    void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) return nullptr;
    // Pages of the system's smallest size: a huge page would be made whole,
    // two megabytes of it, by the first pixel drawn, and given back only whole.
    madvise(block, bytes, MADV_NOHUGEPAGE);
    return block;
}

void FreePixels(void* block, std::size_t bytes)
{
    if (!block) return;
    if (bytes < kPagedPixelBytes)
        std::free(block);
    else
        munmap(block, bytes);
}

BlackPageRelease::BlackPageRelease(const void* block, std::size_t blockBytes)
    : m_base(reinterpret_cast<std::uintptr_t>(block)), m_bytes(blockBytes < kPagedPixelBytes ? 0 : blockBytes)
{
}

BlackPageRelease::~BlackPageRelease()
{
    Flush();
}

void BlackPageRelease::Add(const void* first, const void* end)
{
    if (m_bytes == 0 || first >= end) return;
    const std::size_t page = PageBytes();
    // The block came from mmap: its pages start at its base.
    const auto from = reinterpret_cast<std::uintptr_t>(first), to = reinterpret_cast<std::uintptr_t>(end);
    const std::uintptr_t low = (from - m_base) / page * page + m_base;
    const std::uintptr_t high = std::min(m_base + m_bytes, (to - m_base + page - 1) / page * page + m_base);
    for (std::uintptr_t at = std::max(low, m_lastLooked); at < high; at += page)
        Look(at, from - sizeof(std::uint32_t), to);
}

// The pixels just outside the span are looked at first: where a picture
// still stands beside a black strip, its page is kept at once.
void BlackPageRelease::Look(std::uintptr_t at, std::uintptr_t before, std::uintptr_t after)
{
    const std::size_t page = PageBytes();
    m_lastLooked = at + page;
    auto inked = [&](std::uintptr_t pixel) {
        return pixel >= at && pixel + sizeof(std::uint32_t) <= at + page &&
               pixel + sizeof(std::uint32_t) <= m_base + m_bytes && *reinterpret_cast<const std::uint32_t*>(pixel) != 0;
    };
    const bool black = at + page <= m_base + m_bytes && !inked(before) && !inked(after) &&
                       IsAllZero(reinterpret_cast<const unsigned char*>(at), page);
    if (!black) return;
    if (m_runEnd != at) {
        Flush();
        m_runStart = at;
    }
    m_runEnd = at + page;
}

void BlackPageRelease::Flush()
{
    if (m_runEnd > m_runStart) madvise(reinterpret_cast<void*>(m_runStart), m_runEnd - m_runStart, MADV_DONTNEED);
    m_runStart = m_runEnd = 0;
}

}  // namespace gdi
