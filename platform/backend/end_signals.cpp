// The signalfd behind EndSignals.
#include "platform/backend/end_signals.h"

#include <sys/signalfd.h>
#include <unistd.h>

#include "platform/end_signal_mask.h"

namespace backend {

EndSignals::EndSignals()
{
    platform::HoldEndSignals();
    const sigset_t set = platform::EndSignalSet();
    m_readFd = ::signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
}

EndSignals::~EndSignals()
{
    if (m_readFd >= 0) ::close(m_readFd);
}

bool EndSignals::Arrived()
{
    if (m_bArrived || m_readFd < 0) return m_bArrived;
    signalfd_siginfo info[4];
    while (::read(m_readFd, info, sizeof info) > 0)
        m_bArrived = true;
    return m_bArrived;
}

}  // namespace backend
