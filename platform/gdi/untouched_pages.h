// Which pages of a pixel block the program has never touched. Such a page
// reads as zero, but reading it is what has the system map it, one fault a
// page: looking at a whole screen nobody has drawn on yet costs more than
// everything else the saver does before its first picture. The system's
// page table tells which pages those are without reading them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace gdi {

class UntouchedPages {
public:
    UntouchedPages() = default;  // knows of no page: every span counts as touched
    // Asks the system once about the pages that [first, end) spans; memory
    // that is not private anonymous memory (a pixel block is) must not be
    // asked about.
    UntouchedPages(const void* first, const void* end);

    // Whether every page of [first, end) was untouched when asked: neither
    // written nor read since it was made or given back, nor swapped out.
    // A span outside the one asked about counts as touched.
    bool Holds(const void* first, const void* end) const;
    // Whether any page was asked about: where none was, Holds is always false.
    bool KnowsAny() const { return !m_untouched.empty(); }

private:
    std::uintptr_t m_firstPage = 0;
    std::vector<bool> m_untouched;  // one entry a page from m_firstPage
};

}  // namespace gdi
