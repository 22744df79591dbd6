// The pages never touched, from the system's page map of the program.
#include "platform/gdi/untouched_pages.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/kernel/page_size.h"

namespace gdi {

namespace {

using kernel::PageBytes;

// A page map entry: the page is in memory (perhaps the shared page of
// zeros a read maps), or its bytes are in swap. A page with neither has
// never been touched, or was given back: the system makes it zero.
constexpr std::uint64_t kPresent = std::uint64_t{1} << 63;
constexpr std::uint64_t kSwapped = std::uint64_t{1} << 62;

// The entries of `count` pages from `firstPage`; empty when the map cannot
// be read (then nothing counts as untouched).
std::vector<std::uint64_t> ReadPageMap(std::uintptr_t firstPage, std::size_t count)
{
    std::vector<std::uint64_t> entries(count);
    const int map = open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
    if (map < 0) return {};
    const std::size_t bytes = count * sizeof(std::uint64_t);
    const auto offset = static_cast<off_t>(firstPage / PageBytes() * sizeof(std::uint64_t));
    const ssize_t got = pread(map, entries.data(), bytes, offset);
    close(map);
    if (got != static_cast<ssize_t>(bytes)) return {};
    return entries;
}

}  // namespace

UntouchedPages::UntouchedPages(const void* first, const void* end)
{
    const auto from = reinterpret_cast<std::uintptr_t>(first), to = reinterpret_cast<std::uintptr_t>(end);
    if (from >= to) return;
    const std::size_t page = PageBytes();
    m_firstPage = from / page * page;
    const std::size_t count = (to - m_firstPage + page - 1) / page;
    const std::vector<std::uint64_t> entries = ReadPageMap(m_firstPage, count);
    m_untouched.reserve(entries.size());
    for (std::uint64_t entry : entries)
        m_untouched.push_back((entry & (kPresent | kSwapped)) == 0);
}

bool UntouchedPages::Holds(const void* first, const void* end) const
{
    const auto from = reinterpret_cast<std::uintptr_t>(first), to = reinterpret_cast<std::uintptr_t>(end);
    if (from >= to || from < m_firstPage) return false;
    const std::size_t page = PageBytes();
    const std::size_t low = (from - m_firstPage) / page, high = (to - 1 - m_firstPage) / page;
    if (high >= m_untouched.size()) return false;
    for (std::size_t at = low; at <= high; ++at)
        if (!m_untouched[at]) return false;
    return true;
}

}  // namespace gdi
