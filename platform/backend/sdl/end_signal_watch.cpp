// The end signals read on the backend's own thread, or turned into an SDL
// event by a thread of their own.
#include "platform/backend/sdl/end_signal_watch.h"

#include <SDL.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace backend {

EndSignalWatch::~EndSignalWatch()
{
    Stop();
    if (m_stopFd >= 0) ::close(m_stopFd);
}

void EndSignalWatch::WakeSdlsWait()
{
    if (m_thread.joinable() || !m_signals.Ready()) return;
    if (m_stopFd < 0) m_stopFd = ::eventfd(0, EFD_CLOEXEC);
    if (m_stopFd >= 0) m_thread = std::thread([this] { Watch(); });
}

void EndSignalWatch::Stop()
{
    if (!m_thread.joinable()) return;
    const std::uint64_t one = 1;
    [[maybe_unused]] ssize_t written = ::write(m_stopFd, &one, sizeof one);
    m_thread.join();
}

bool EndSignalWatch::Arrived()
{
    // While the thread runs, the descriptor is the thread's alone to read.
    if (!m_bArrived && !m_thread.joinable()) m_bArrived = m_signals.Arrived();
    return m_bArrived.load();
}

int EndSignalWatch::Descriptor() const
{
    return m_bArrived || m_thread.joinable() ? -1 : m_signals.Descriptor();
}

void EndSignalWatch::Watch()
{
    for (;;) {
        pollfd fds[2] = {{m_signals.Descriptor(), POLLIN, 0}, {m_stopFd, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) continue;
        if (fds[1].revents) return;
        if (m_signals.Arrived()) {
            m_bArrived = true;
            SDL_Event wake{};
            wake.type = SDL_USEREVENT;
            SDL_PushEvent(&wake);
            return;
        }
    }
}

}  // namespace backend
