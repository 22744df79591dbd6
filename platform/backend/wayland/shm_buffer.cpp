// Buffers in shared memory: an anonymous file mapped here and handed to the
// compositor as a pool with one buffer in it.
#include "platform/backend/wayland/shm_buffer.h"

#include <sys/mman.h>
#include <unistd.h>

namespace backend::wayland {

const wl_buffer_listener ShmBuffer::kListener = {&ShmBuffer::OnRelease};

std::unique_ptr<ShmBuffer> ShmBuffer::Make(wl_shm* shm, int width, int height)
{
    if (!shm || width <= 0 || height <= 0) return nullptr;
    const int stride = width * 4;
    const std::size_t bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
    const int fd = memfd_create("quirlo-frame", MFD_CLOEXEC);
    if (fd < 0) return nullptr;
    if (ftruncate(fd, static_cast<off_t>(bytes)) != 0) {
        close(fd);
        return nullptr;
    }
    void* mapped = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (mapped == MAP_FAILED) {
        close(fd);
        return nullptr;
    }
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<std::int32_t>(bytes));
    wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
    // The buffer keeps the pool's memory; neither the pool nor the file is needed any more.
    wl_shm_pool_destroy(pool);
    close(fd);
    std::unique_ptr<ShmBuffer> made(
        new ShmBuffer(buffer, static_cast<std::uint32_t*>(mapped), bytes, width, height));
    wl_buffer_add_listener(buffer, &kListener, made.get());
    return made;
}

ShmBuffer::ShmBuffer(wl_buffer* buffer, std::uint32_t* pixels, std::size_t bytes, int width, int height)
    : m_buffer(buffer), m_pixels(pixels), m_bytes(bytes), m_width(width), m_height(height)
{
}

ShmBuffer::~ShmBuffer()
{
    wl_buffer_destroy(m_buffer);
    munmap(m_pixels, m_bytes);
}

void ShmBuffer::OnRelease(void* data, wl_buffer*)
{
    static_cast<ShmBuffer*>(data)->m_bBusy = false;
}

void ShmBuffer::MarkStale(const RECT& rect)
{
    if (m_bAllStale) return;
    if (m_stale.size() >= kMostStaleRects) {
        m_bAllStale = true;
        m_stale.clear();
        return;
    }
    m_stale.push_back(rect);
}

void ShmBuffer::MarkCurrent()
{
    m_bAllStale = false;
    m_stale.clear();
}

}  // namespace backend::wayland
