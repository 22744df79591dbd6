// One poll over a backend's descriptors, and how long what it found holds.
#include "platform/backend/descriptor_watch.h"

#include <poll.h>

#include <chrono>

namespace backend {

std::uint64_t MonotonicMicroseconds()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(now).count());
}

DescriptorWatch::DescriptorWatch(std::initializer_list<int> fds, MicrosecondClock clock) : m_clock(clock)
{
    std::size_t i = 0;
    for (int fd : fds)
        if (i < kMostWatched) m_fds[i++] = fd;
}

void DescriptorWatch::Wait(int timeoutMs)
{
    Poll(timeoutMs);
}

void DescriptorWatch::Look()
{
    if (m_bLooked && m_clock() - m_lookedAt < kFreshForUs) return;
    Poll(0);
}

void DescriptorWatch::Poll(int timeoutMs)
{
    pollfd fds[kMostWatched];
    std::size_t slot[kMostWatched];
    nfds_t count = 0;
    for (std::size_t i = 0; i < kMostWatched; ++i) {
        if (m_fds[i] < 0) continue;
        fds[count] = pollfd{m_fds[i], POLLIN, 0};
        slot[count++] = i;
    }
    const int ready = poll(fds, count, timeoutMs);
    for (nfds_t i = 0; i < count; ++i)
        m_bReadable[slot[i]] = ready > 0 && fds[i].revents != 0;
    // Timed when it returned: the look is as fresh as its end.
    m_lookedAt = m_clock();
    m_bLooked = true;
}

bool DescriptorWatch::Take(std::size_t index)
{
    if (index >= kMostWatched || !m_bReadable[index]) return false;
    m_bReadable[index] = false;
    return true;
}

bool DescriptorWatch::AnyReadable() const
{
    for (bool readable : m_bReadable)
        if (readable) return true;
    return false;
}

}  // namespace backend
