// Memory the display server can read straight from our pages: a System V
// segment of its own, which the server attaches by its id. Pixels that stay
// as they are while shown many times (a picture kept converted) live here,
// so that showing them again costs the program no copy. Internal to the
// platform layer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/win16.h"

namespace kernel {

class SharedPages {
public:
    SharedPages() = default;
    // Zero pages of at least `bytes`; none (Data() null) when the system has
    // no shared memory to give.
    static SharedPages Allocate(std::size_t bytes);

    SharedPages(SharedPages&& other) noexcept;
    SharedPages& operator=(SharedPages&& other) noexcept;
    SharedPages(const SharedPages&) = delete;
    SharedPages& operator=(const SharedPages&) = delete;
    ~SharedPages();

    void* Data() const { return m_data; }
    std::size_t Bytes() const { return m_bytes; }
    // The segment's id, for a server to attach; -1 for none.
    int Segment() const { return m_segment; }

private:
    void Release();

    void* m_data = nullptr;
    std::size_t m_bytes = 0;
    int m_segment = -1;
};

// A rectangle of a surface whose pixels are, pixel for pixel, those of a
// block of shared pages: a display can show that part from the block, which
// lives at least as long as the copy names it. The block holds `rows` rows
// of `stride` pixels; `left`, `top` name its pixel that shows at the area's
// top-left. The pages are never written again once named here, so a server
// that attached their segment (and keeps it alive) may read them whenever it
// likes.
struct SharedCopy {
    std::shared_ptr<const SharedPages> pages;  // null: no part of the surface is such a copy
    int segment = -1;
    const std::uint32_t* pixels = nullptr;  // the block's first pixel
    int stride = 0;
    int rows = 0;
    RECT area{0, 0, 0, 0};
    int left = 0;
    int top = 0;
};

}  // namespace kernel
