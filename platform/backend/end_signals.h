// The signals that ask a program to end (SIGTERM, SIGINT, SIGHUP), turned
// into a descriptor a backend's wait can watch: a signalfd over the signals
// the program holds blocked (platform/end_signal_mask.h). No handler runs;
// everything happens in the wait, on the program's own thread.
#pragma once

namespace backend {

class EndSignals {
public:
    // Holds the signals blocked (they stay so after destruction: the
    // program never gives them their default action back) and opens the
    // descriptor. A signal that arrived before, while they were blocked,
    // is reported all the same.
    EndSignals();
    ~EndSignals();
    EndSignals(const EndSignals&) = delete;
    EndSignals& operator=(const EndSignals&) = delete;

    // False when the descriptor could not be made.
    bool Ready() const { return m_readFd >= 0; }
    // Becomes readable once a signal has arrived; -1 when not Ready.
    int Descriptor() const { return m_readFd; }
    // Whether a signal has arrived since the start. Stays true once it is.
    bool Arrived();

private:
    int m_readFd = -1;
    bool m_bArrived = false;
};

}  // namespace backend
