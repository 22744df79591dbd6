// Shared pages as System V segments, marked for removal as soon as they are
// made: the segment goes when the last process that attached it lets go,
// however the program ends. Linux lets the server attach a segment so
// marked.
#include "platform/kernel/shared_pages.h"

#include <sys/ipc.h>
#include <sys/shm.h>

namespace kernel {

SharedPages SharedPages::Allocate(std::size_t bytes)
{
    SharedPages pages;
    if (bytes == 0) return pages;
    const int segment = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (segment < 0) return pages;
    void* data = shmat(segment, nullptr, 0);
    shmctl(segment, IPC_RMID, nullptr);
    if (data == reinterpret_cast<void*>(-1)) return pages;
    pages.m_data = data;
    pages.m_bytes = bytes;
    pages.m_segment = segment;
    return pages;
}

SharedPages::SharedPages(SharedPages&& other) noexcept
    : m_data(other.m_data), m_bytes(other.m_bytes), m_segment(other.m_segment)
{
    other.m_data = nullptr;
    other.m_bytes = 0;
    other.m_segment = -1;
}

SharedPages& SharedPages::operator=(SharedPages&& other) noexcept
{
    if (this != &other) {
        Release();
        m_data = other.m_data;
        m_bytes = other.m_bytes;
        m_segment = other.m_segment;
        other.m_data = nullptr;
        other.m_bytes = 0;
        other.m_segment = -1;
    }
    return *this;
}

SharedPages::~SharedPages()
{
    Release();
}

void SharedPages::Release()
{
    if (m_data) shmdt(m_data);
    m_data = nullptr;
    m_bytes = 0;
    m_segment = -1;
}

}  // namespace kernel
