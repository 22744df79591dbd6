// The signals that ask a program to end (SIGTERM, SIGINT, SIGHUP), turned
// into a descriptor a backend's wait can watch. The handler only writes one
// byte into a pipe; everything else happens in the wait, on the program's
// own thread.
#pragma once

namespace backend {

class EndSignals {
public:
    // Installs the handlers; the earlier ones come back on destruction.
    // Only one object may exist at a time.
    EndSignals();
    ~EndSignals();
    EndSignals(const EndSignals&) = delete;
    EndSignals& operator=(const EndSignals&) = delete;

    // False when the pipe could not be made (the signals then keep their
    // earlier handlers).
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
