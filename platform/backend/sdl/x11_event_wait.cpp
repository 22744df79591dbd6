// Waiting on SDL's X connection with poll, never in SDL's own wait.
#include "platform/backend/sdl/x11_event_wait.h"

#include <poll.h>

#include <algorithm>
#include <optional>

#include "platform/backend/sdl/x11_handle.h"

namespace backend::sdl {

namespace {

// Before SDL's connection is known: how long one step of the wait lasts.
constexpr int kBlindStepMs = 50;

}  // namespace

void X11EventWait::Attach(SDL_Window* window)
{
    if (m_display) return;
    if (std::optional<X11Handle> x = X11HandleOf(window)) m_display = x->display;
}

X11EventWait::Woken X11EventWait::Wait(int otherFd, int timeoutMs)
{
    pollfd fds[2];
    nfds_t count = 0;
    if (otherFd >= 0) fds[count++] = pollfd{otherFd, POLLIN, 0};
    if (m_display) {
        XFlush(m_display);
        // Events already read from the connection (while Xlib awaited a
        // reply) would not make it readable again.
        if (XEventsQueued(m_display, QueuedAfterReading) > 0) return Woken::Display;
        fds[count++] = pollfd{ConnectionNumber(m_display), POLLIN, 0};
    } else {
        timeoutMs = timeoutMs < 0 ? kBlindStepMs : std::min(timeoutMs, kBlindStepMs);
    }
    const int ready = ::poll(fds, count, timeoutMs);
    if (ready == 0) return m_display ? Woken::Timeout : Woken::Display;
    if (ready < 0) return Woken::Other;  // a signal's interruption: the caller looks again
    if (m_display && fds[count - 1].revents) return Woken::Display;
    return Woken::Other;
}

}  // namespace backend::sdl
