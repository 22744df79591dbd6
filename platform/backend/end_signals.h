// Signals turned into a descriptor a backend's wait can watch: a signalfd
// over signals the program holds blocked. No handler runs; everything
// happens in the wait, on the program's own thread.
#pragma once

#include <signal.h>

namespace backend {

// Holds the signals of the set blocked (for good: the program never gives
// them their default action back) and reads them from a signalfd. A signal
// that arrived before, while they were blocked, is reported all the same.
class HeldSignals {
public:
    explicit HeldSignals(const sigset_t& set);
    ~HeldSignals();
    HeldSignals(const HeldSignals&) = delete;
    HeldSignals& operator=(const HeldSignals&) = delete;

    // False when the descriptor could not be made.
    bool Ready() const { return m_readFd >= 0; }
    // Readable while a signal waits; -1 when not Ready.
    int Descriptor() const { return m_readFd; }
    // Whether one has arrived since the last call.
    bool Take();

private:
    int m_readFd = -1;
};

// The signals that ask a program to end: SIGTERM, SIGINT and SIGHUP
// (platform/end_signal_mask.h).
class EndSignals {
public:
    EndSignals();

    bool Ready() const { return m_signals.Ready(); }
    int Descriptor() const { return m_signals.Descriptor(); }
    // Whether one has arrived since the start. Stays true once it is.
    bool Arrived();

private:
    HeldSignals m_signals;
    bool m_bArrived = false;
};

}  // namespace backend
