// The end signals for the desktop backend. Where the backend waits itself
// (on X11, x11_event_wait.h) it watches their descriptor beside the X
// connection. SDL's own wait (on Wayland) is a call no descriptor of ours can
// wake: there a small thread watches them instead and, when one arrives,
// notes it and wakes SDL's wait with an event.
#pragma once

#include <atomic>
#include <thread>

#include "platform/backend/end_signals.h"

namespace backend {

class EndSignalWatch {
public:
    EndSignalWatch() = default;
    ~EndSignalWatch();
    EndSignalWatch(const EndSignalWatch&) = delete;
    EndSignalWatch& operator=(const EndSignalWatch&) = delete;

    // Starts the thread that wakes SDL's wait; after SDL's events are running.
    void WakeSdlsWait();
    // Ends the thread, if any; called before SDL's events stop.
    void Stop();
    // Whether an end signal has arrived. Stays true once it is.
    bool Arrived();
    // For a wait of the backend's own: readable while an arrival waits to be
    // noticed by Arrived; -1 once one was, or while the thread watches.
    int Descriptor() const;

private:
    void Watch();

    EndSignals m_signals;
    int m_stopFd = -1;  // an eventfd that ends the thread's wait
    std::atomic<bool> m_bArrived{false};
    std::thread m_thread;
};

}  // namespace backend
