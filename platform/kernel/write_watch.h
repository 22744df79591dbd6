// Knowing that memory has not been written since a moment, at no cost while
// it is not. The pages watched are made read-only; the first write to any of
// them, by any instruction through any pointer, faults once, and the fault
// makes them writable again and marks the watch written, after which the
// write goes through as if nothing had happened. So a caller that keeps
// something made from the bytes (GDI's converted picture) can trust it for as
// long as the watch stays unwritten, without looking at the bytes again.
//
// Only pages that belong to one global block alone are watched (large blocks
// have pages of their own, global_memory.cpp): a read-only page shared with
// other data would turn the system's writes into it (a read into a buffer
// beside the picture) into errors. The kernel's own calls that have the
// system write into memory (_lread) end the watches on it first, and a block
// freed ends its watches. Internal to the platform layer.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kernel {

class WriteWatch {
public:
    WriteWatch() = default;  // watches nothing
    // Watches the pages of the global block that holds all of the `size`
    // bytes at `bytes`; a watch of nothing when no such block has pages of
    // its own, or when every watch the process can hold is taken.
    static WriteWatch OfGlobalBytes(const void* bytes, std::size_t size);

    WriteWatch(WriteWatch&& other) noexcept;
    WriteWatch& operator=(WriteWatch&& other) noexcept;
    WriteWatch(const WriteWatch&) = delete;
    WriteWatch& operator=(const WriteWatch&) = delete;
    ~WriteWatch();

    bool Watching() const { return m_slot >= 0; }
    // True while the watched pages have not been written since the watch
    // began (and their block lives); false for a watch of nothing.
    bool Unwritten() const;

private:
    void End();

    int m_slot = -1;
    std::uint64_t m_epoch = 0;
};

// The pages of the global block with pages of its own that holds all of the
// bytes, from `begin` up to `end` (global_memory.cpp); false when none does.
bool FindOwnPagesOfGlobalBytes(const void* bytes, std::size_t size, std::uintptr_t& begin, std::uintptr_t& end);

// Ends every watch on pages that the range touches, making them writable:
// called before the system itself writes there, and when a block goes.
void EndWatchesOn(const void* bytes, std::size_t size);

}  // namespace kernel
