// SDL waits for its events in a call of its own, which no descriptor of
// ours can wake: a small thread watches the end signals instead and, when
// one arrives, notes it and wakes SDL's wait with an event.
#pragma once

#include <atomic>
#include <thread>

#include "platform/backend/end_signals.h"

namespace backend {

class EndSignalWatch {
public:
    EndSignalWatch();  // after SDL's events are running
    ~EndSignalWatch();
    EndSignalWatch(const EndSignalWatch&) = delete;
    EndSignalWatch& operator=(const EndSignalWatch&) = delete;

    // Ends the thread; called before SDL's events stop.
    void Stop();
    // Whether an end signal has arrived.
    bool Arrived() const { return m_bArrived.load(); }

private:
    void Watch();

    EndSignals m_signals;
    int m_stopFd = -1;  // an eventfd that ends the thread's wait
    std::atomic<bool> m_bArrived{false};
    std::thread m_thread;
};

}  // namespace backend
