// Pixel blocks as the system's zero pages, and black pages given back.
#include "platform/gdi/pixel_store.h"

#include <sys/mman.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

#include "platform/kernel/page_size.h"

namespace gdi {

namespace {

using kernel::PageBytes;

// The page a byte of a block lies on is the byte's offset shifted by this,
// as the page size is a power of two: a division on every row of every
// area drawn was a cost of its own in a frame.
int PageShift()
{
    static const int shift = std::countr_zero(PageBytes());
    return shift;
}

// Pieces of a page tested for zero at a time: sixteen wide loads joined
// before one test, where a byte-wise comparison made two loads a piece.
constexpr std::size_t kZeroPiece = 256;

using WideWord = std::uint64_t __attribute__((vector_size(16), may_alias));

// Whether the whole pieces from `bytes`, 16-byte aligned, are all zero.
bool PiecesAreZero(const unsigned char* bytes, std::size_t count)
{
    const auto* wide = reinterpret_cast<const WideWord*>(bytes);
    constexpr std::size_t kWordsAPiece = kZeroPiece / sizeof(WideWord);
    for (std::size_t piece = 0; piece < count; ++piece, wide += kWordsAPiece) {
        WideWord any = wide[0];
        for (std::size_t word = 1; word < kWordsAPiece; ++word)
            any |= wide[word];
        if ((any[0] | any[1]) != 0) return false;
    }
    return true;
}

// Whether a page reads all zero, looked at from piece `from` on first.
bool IsAllZero(const unsigned char* page, std::size_t bytes, std::size_t from = 0)
{
    const std::size_t pieces = bytes / kZeroPiece;
    from = std::min(from, pieces);
    return PiecesAreZero(page + from * kZeroPiece, pieces - from) && PiecesAreZero(page, from);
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

// Black pages of one block, given back together at the end of a sweep:
// pages a few apart (the same columns of rows one under the other) go back
// in one call to the system with the pages between them, where those hold
// no memory or only black, which the system's residency map tells without
// touching them.
class PageRelease {
public:
    PageRelease(const PixelRows& block, std::vector<PageRun>& runs)
        : m_bytes(reinterpret_cast<const unsigned char*>(block.pixels)), m_runs(runs)
    {
        m_runs.clear();
    }
    ~PageRelease() { Flush(); }
    PageRelease(const PageRelease&) = delete;
    PageRelease& operator=(const PageRelease&) = delete;

    void Add(std::size_t page)
    {
        if (m_runs.empty() || m_runs.back().end != page)
            m_runs.push_back(PageRun{page, page + 1});
        else
            ++m_runs.back().end;
    }

private:
    // Pages between two black ones that are looked at to join them, at most.
    static constexpr std::size_t kLongestGap = 8;

    void Flush()
    {
        // Areas of a paint may overlap and come in any order.
        std::sort(m_runs.begin(), m_runs.end(), [](PageRun a, PageRun b) { return a.first < b.first; });
        std::size_t kept = 0;
        for (const PageRun& run : m_runs) {
            if (kept > 0 && run.first <= m_runs[kept - 1].end)
                m_runs[kept - 1].end = std::max(m_runs[kept - 1].end, run.end);
            else
                m_runs[kept++] = run;
        }
        m_runs.resize(kept);
        for (std::size_t at = 0; at < m_runs.size();) {
            std::size_t end = at + 1;  // runs a gap this short or shorter apart
            while (end < m_runs.size() && m_runs[end].first - m_runs[end - 1].end <= kLongestGap)
                ++end;
            ReleaseCluster(at, end);
            at = end;
        }
    }

    // Gives back the runs from m_runs[at] to m_runs[end - 1], joined where
    // the pages between them allow.
    void ReleaseCluster(std::size_t at, std::size_t end)
    {
        const std::size_t first = m_runs[at].first;
        if (end - at > 1) {
            const std::size_t pages = m_runs[end - 1].end - first;
            m_resident.assign(pages, 1);  // unknown: each page between is looked at
            // The block came from mmap: its pages start at its base.
            if (mincore(const_cast<unsigned char*>(m_bytes + first * PageBytes()), pages * PageBytes(),
                        m_resident.data()) != 0)
                m_resident.assign(pages, 1);
        }
        std::size_t runStart = first;
        for (std::size_t i = at + 1; i < end; ++i) {
            if (!GapIsBlack(m_runs[i - 1].end, m_runs[i].first, first)) {
                Release(runStart, m_runs[i - 1].end);
                runStart = m_runs[i].first;
            }
        }
        Release(runStart, m_runs[end - 1].end);
    }

    bool GapIsBlack(std::size_t from, std::size_t to, std::size_t first) const
    {
        for (std::size_t page = from; page < to; ++page)
            if ((m_resident[page - first] & 1) && !IsAllZero(m_bytes + page * PageBytes(), PageBytes())) return false;
        return true;
    }

    void Release(std::size_t from, std::size_t to) const
    {
        madvise(const_cast<unsigned char*>(m_bytes + from * PageBytes()), (to - from) * PageBytes(), MADV_DONTNEED);
    }

    const unsigned char* m_bytes;
    std::vector<PageRun>& m_runs;
    std::vector<unsigned char> m_resident;
};

bool BlackPageSweep::Sweeps(const PixelRows& block) const
{
    return block.pixels && block.width > 0 && block.count * sizeof(std::uint32_t) >= kPagedPixelBytes;
}

bool BlackPageSweep::Pending() const
{
    return std::any_of(std::begin(m_written), std::end(m_written), [](const auto& list) { return !list.empty(); });
}

// Sizes the marks for the block's pages; a block of another size starts
// with none listed.
void BlackPageSweep::Follow(const PixelRows& block)
{
    const std::size_t pages = kernel::WholePageBytes(block.count * sizeof(std::uint32_t)) / PageBytes();
    if (m_listedBy.size() == pages) return;
    m_listedBy.assign(pages, 0);
    for (auto& list : m_written)
        list.clear();
}

void BlackPageSweep::NoteWritten(const PixelRows& block, const RECT& area)
{
    if (!Sweeps(block) || area.right <= area.left || area.bottom <= area.top) return;
    Follow(block);
    const std::uint8_t mark = Mark(m_paint);
    std::vector<WrittenPage>& list = m_written[m_paint % kPaintsHeld];
    const std::size_t rowBytes = static_cast<std::size_t>(block.width) * sizeof(std::uint32_t);
    std::size_t from = (static_cast<std::size_t>(area.top) * static_cast<std::size_t>(block.width) +
                        static_cast<std::size_t>(area.left)) *
                       sizeof(std::uint32_t);
    const std::size_t bytes = static_cast<std::size_t>(area.right - area.left) * sizeof(std::uint32_t);
    const int shift = PageShift();
    const std::size_t inPage = PageBytes() - 1;
    std::uint8_t* listedBy = m_listedBy.data();
    // Rows on pages this paint already listed cost a look at one mark each.
    for (int y = area.top; y < area.bottom; ++y, from += rowBytes) {
        const std::size_t first = from >> shift, last = (from + bytes - 1) >> shift;
        for (std::size_t page = first; page <= last; ++page) {
            if (listedBy[page] == mark) continue;
            listedBy[page] = mark;
            const std::size_t inkPiece = page == first ? (from & inPage) / kZeroPiece : 0;
            list.push_back(WrittenPage{static_cast<std::uint32_t>(page), static_cast<std::uint16_t>(inkPiece)});
        }
    }
}

void BlackPageSweep::EndPaint(const PixelRows& block)
{
    ++m_paint;
    if (!Sweeps(block)) {
        for (auto& list : m_written)
            list.clear();
        m_listedBy.clear();  // no list holds a page any longer
        return;
    }
    Follow(block);
    // The list of the paint kPaintsKept before the one that ended; it is
    // the next paint's list from here on.
    std::vector<WrittenPage>& due = m_written[m_paint % kPaintsHeld];
    const std::uint8_t mark = Mark(m_paint);
    const auto* bytes = reinterpret_cast<const unsigned char*>(block.pixels);
    {
        PageRelease release(block, m_blackRuns);
        for (const WrittenPage& written : due) {
            // Written again since: a later paint's list has the page.
            if (m_listedBy[written.page] != mark) continue;
            m_listedBy[written.page] = 0;
            if (IsAllZero(bytes + written.page * PageBytes(), PageBytes(), written.inkPiece)) release.Add(written.page);
        }
    }
    due.clear();
    // The room a paint over a whole large screen took is not kept for
    // paints that write a picture's pages.
    constexpr std::size_t kListRoomKept = 4096;
    if (due.capacity() > kListRoomKept) std::vector<WrittenPage>().swap(due);
}

}  // namespace gdi
