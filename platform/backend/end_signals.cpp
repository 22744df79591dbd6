// The signalfd behind HeldSignals, and the end signals over it.
#include "platform/backend/end_signals.h"

#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include "platform/end_signal_mask.h"

namespace backend {

HeldSignals::HeldSignals(const sigset_t& set)
{
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    m_readFd = ::signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
}

HeldSignals::~HeldSignals()
{
    if (m_readFd >= 0) ::close(m_readFd);
}

bool HeldSignals::Take()
{
    if (m_readFd < 0) return false;
    bool arrived = false;
    signalfd_siginfo info[4];
    while (::read(m_readFd, info, sizeof info) > 0)
        arrived = true;
    return arrived;
}

namespace {

sigset_t HeldEndSignals()
{
    // Also frees them again in the children the program starts.
    platform::HoldEndSignals();
    return platform::EndSignalSet();
}

}  // namespace

EndSignals::EndSignals() : m_signals(HeldEndSignals()) {}

bool EndSignals::Arrived()
{
    if (!m_bArrived) m_bArrived = m_signals.Take();
    return m_bArrived;
}

}  // namespace backend
