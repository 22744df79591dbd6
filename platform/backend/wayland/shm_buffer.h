// One picture the compositor shows: pixels in shared memory (wl_shm), in
// USER's own format (0x00RRGGBB is the protocol's XRGB8888), and what of
// them is behind the view they show.
//
// A buffer handed to the compositor is its to read until it is released;
// meanwhile the view's frames go into another buffer, and what they wrote
// is noted here as stale, to be brought up to date before this buffer is
// shown again.
#pragma once

#include <wayland-client.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/win16.h"

namespace backend::wayland {

class ShmBuffer {
public:
    // Null when the memory cannot be had.
    static std::unique_ptr<ShmBuffer> Make(wl_shm* shm, int width, int height);
    ~ShmBuffer();
    ShmBuffer(const ShmBuffer&) = delete;
    ShmBuffer& operator=(const ShmBuffer&) = delete;

    wl_buffer* Buffer() const { return m_buffer; }
    std::uint32_t* Pixels() const { return m_pixels; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

    // Held by the compositor from being attached until it releases it.
    bool Busy() const { return m_bBusy; }
    void Attached() { m_bBusy = true; }

    // Pixels the view has changed since this buffer last had them.
    void MarkStale(const RECT& rect);
    // Everything is stale (a new buffer holds nothing yet).
    bool AllStale() const { return m_bAllStale; }
    const std::vector<RECT>& Stale() const { return m_stale; }
    void MarkCurrent();

private:
    ShmBuffer(wl_buffer* buffer, std::uint32_t* pixels, std::size_t bytes, int width, int height);
    static void OnRelease(void* data, wl_buffer* buffer);
    static const wl_buffer_listener kListener;

    // Past this many rectangles the whole buffer is copied instead.
    static constexpr std::size_t kMostStaleRects = 32;

    wl_buffer* m_buffer;
    std::uint32_t* m_pixels;
    std::size_t m_bytes;
    int m_width;
    int m_height;
    bool m_bBusy = false;
    bool m_bAllStale = true;
    std::vector<RECT> m_stale;
};

}  // namespace backend::wayland
