// SIGUSR1, with which a screen locker (xsecurelock) asks its saver to start
// again from the beginning: held blocked once a hack watches for it, and
// read from a signalfd in the backend's wait.
#pragma once

namespace backend {

class ResetSignal {
public:
    ResetSignal();
    ~ResetSignal();
    ResetSignal(const ResetSignal&) = delete;
    ResetSignal& operator=(const ResetSignal&) = delete;

    // Readable once the signal has arrived; -1 when it could not be watched.
    int Descriptor() const { return m_readFd; }
    // Whether it has arrived since the last call.
    bool Take();

private:
    int m_readFd = -1;
};

// Starts the program again in this process, with the same command line
// and environment: the same process id, so whoever started it sees no end.
// The descriptor given (the display's connection) is closed in the new
// program. Returns only when that cannot be done, after saying so.
void RestartProgram(int closeOnExecFd);

}  // namespace backend
