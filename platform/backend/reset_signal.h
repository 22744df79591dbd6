// SIGUSR1, with which a screen locker (xsecurelock) asks its saver to start
// again from the beginning, read in the backend's wait; and the start again.
#pragma once

#include "platform/backend/end_signals.h"

namespace backend {

// Held blocked once a hack watches for it: the program started again
// finds it blocked, and a signal that comes before it watches waits for it.
class ResetSignal : public HeldSignals {
public:
    ResetSignal();
};

// Starts the program again in this process, with the same command line
// and environment: the same process id, so whoever started it sees no end.
// The descriptor given (the display's connection) is closed in the new
// program. Returns only when that cannot be done, after saying so.
void RestartProgram(int closeOnExecFd);

}  // namespace backend
