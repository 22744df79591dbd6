// Pixel blocks as the system's zero pages, and black pages given back.
#include "platform/gdi/pixel_store.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

namespace gdi {

namespace {

std::size_t PageBytes()
{
    static const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return page;
}

// The page a byte of a block lies on: a shift, as the page size is a power
// of two, where a division on every row of every area drawn was a cost of
// its own in a frame.
std::size_t PageOf(std::size_t byte)
{
    static const int shift = std::countr_zero(PageBytes());
    return byte >> shift;
}

bool IsAllZero(const unsigned char* page, std::size_t bytes)
{
    return page[0] == 0 && std::memcmp(page, page + 1, bytes - 1) == 0;
}

// The pages a row's pixels from `left` to `right` lie on, last one included.
struct PageSpan {
    std::size_t first;
    std::size_t last;
};

PageSpan RowPages(const PixelRows& block, int y, int left, int right)
{
    const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(block.width);
    const std::size_t from = (row + static_cast<std::size_t>(left)) * sizeof(std::uint32_t);
    const std::size_t to = (row + static_cast<std::size_t>(right)) * sizeof(std::uint32_t);
    return {PageOf(from), PageOf(to - 1)};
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

void BlackPageSweep::NoteWritten(const PixelRows& block, const PixelArea& area)
{
    if (!Sweeps(block) || area.right <= area.left || area.bottom <= area.top) return;
    const std::size_t pages = (block.count * sizeof(std::uint32_t) + PageBytes() - 1) / PageBytes();
    if (m_lastPaint.size() != pages) m_lastPaint.assign(pages, 0);
    const auto stamp = static_cast<std::uint8_t>(m_paint);
    for (int y = area.top; y < area.bottom; ++y) {
        const PageSpan span = RowPages(block, y, area.left, area.right);
        std::fill(m_lastPaint.begin() + static_cast<std::ptrdiff_t>(span.first),
                  m_lastPaint.begin() + static_cast<std::ptrdiff_t>(span.last + 1), stamp);
        m_pagesNoted += span.last - span.first + 1;
    }
    if (!m_pending.empty() && m_pending.back().paint == m_paint) {
        PixelArea& known = m_pending.back().area;
        if (known.left <= area.left && known.top <= area.top && known.right >= area.right &&
            known.bottom >= area.bottom)
            return;
        // Drawing that no paint's end follows for long (a window's frame
        // drawn on its own) stays one more area: past a few a paint, the
        // last one grows to hold them, so the queue stays short.
        if (m_areasThisPaint >= kMostAreasAPaint) {
            known = PixelArea{std::min(known.left, area.left), std::min(known.top, area.top),
                              std::max(known.right, area.right), std::max(known.bottom, area.bottom)};
            m_pending.back().nextRow = known.top;
            return;
        }
    }
    m_pending.push_back(Written{area, m_paint, area.top});
    ++m_areasThisPaint;
}

void BlackPageSweep::EndPaint(const PixelRows& block)
{
    ++m_paint;
    m_areasThisPaint = 0;
    if (!Sweeps(block)) {
        m_pending.clear();
        return;
    }
    // A paint looks at a fixed number of pages, and one more for each page
    // written and not looked at yet: the sweep's work follows the drawing's
    // own, and what was written is looked at however much it was.
    std::size_t budget = kPagesPerPaint + m_pagesNoted;
    std::size_t looked = 0;
    PageRelease release(block, m_blackRuns);
    while (!m_pending.empty() && looked < budget && m_paint - m_pending.front().paint > kPaintsKept) {
        Written& written = m_pending.front();
        looked += SweepRows(block, written, budget - looked, release);
        if (written.nextRow < written.area.bottom) break;
        m_pending.pop_front();
    }
    m_pagesNoted -= std::min(m_pagesNoted, looked);
}

// Looks at the rows of `written` from its next one on, whole rows until at
// least `budget` pages were looked at; the number looked at.
std::size_t BlackPageSweep::SweepRows(const PixelRows& block, Written& written, std::size_t budget,
                                      PageRelease& release)
{
    const PixelArea& area = written.area;
    const auto stamp = static_cast<std::uint8_t>(written.paint);
    const auto* bytes = reinterpret_cast<const unsigned char*>(block.pixels);
    const std::size_t pageBytes = PageBytes();
    std::size_t looked = 0;
    std::size_t lastLooked = SIZE_MAX;  // a page two rows share is looked at once
    while (written.nextRow < area.bottom && looked < budget) {
        const int y = written.nextRow++;
        const PageSpan span = RowPages(block, y, area.left, area.right);
        // The row's written pixels and the two beside them are where ink
        // is most likely: looked at first, they keep a page that a picture
        // still stands on without reading the rest of it.
        const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(block.width);
        const std::size_t nearFirst = row + static_cast<std::size_t>(std::max(area.left - 1, 0));
        const std::size_t nearEnd = row + std::min<std::size_t>(static_cast<std::size_t>(area.right) + 1,
                                                                static_cast<std::size_t>(block.width));
        for (std::size_t page = span.first; page <= span.last; ++page) {
            if (page == lastLooked) continue;
            lastLooked = page;
            ++looked;
            // Written again since: that later writing has the page looked at.
            if (m_lastPaint[page] != stamp) continue;
            // Looked at since its last writing: the other areas of that
            // paint pass it by.
            m_lastPaint[page] = static_cast<std::uint8_t>(stamp - 1);
            const std::size_t pagePixels = pageBytes / sizeof(std::uint32_t);
            const std::size_t first = std::max(nearFirst, page * pagePixels);
            const std::size_t end = std::min({nearEnd, (page + 1) * pagePixels, block.count});
            if (std::any_of(block.pixels + first, block.pixels + std::max(first, end),
                            [](std::uint32_t pixel) { return pixel != 0; }))
                continue;
            if (IsAllZero(bytes + page * pageBytes, pageBytes)) release.Add(page);
        }
    }
    return looked;
}

}  // namespace gdi
