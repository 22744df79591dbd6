// The self-pipe behind EndSignals.
#include "platform/backend/end_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace backend {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

volatile std::sig_atomic_t g_writeFd = -1;
struct sigaction g_previous[3];

extern "C" void NoteEndSignal(int)
{
    // write() is safe here; errno belongs to the code the signal interrupted.
    int saved = errno;
    char byte = 1;
    // A full pipe already holds the news, so a failed write loses nothing.
    if (g_writeFd >= 0) {
        ssize_t written = ::write(g_writeFd, &byte, 1);
        (void)written;
    }
    errno = saved;
}

}  // namespace

EndSignals::EndSignals()
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    m_readFd = fds[0];
    g_writeFd = fds[1];
    struct sigaction action {};
    action.sa_handler = NoteEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < 3; ++i)
        sigaction(kSignals[i], &action, &g_previous[i]);
}

EndSignals::~EndSignals()
{
    if (m_readFd < 0) return;
    for (int i = 0; i < 3; ++i)
        sigaction(kSignals[i], &g_previous[i], nullptr);
    ::close(g_writeFd);
    g_writeFd = -1;
    ::close(m_readFd);
}

bool EndSignals::Arrived()
{
    if (m_bArrived || m_readFd < 0) return m_bArrived;
    char bytes[16];
    while (::read(m_readFd, bytes, sizeof bytes) > 0)
        m_bArrived = true;
    return m_bArrived;
}

}  // namespace backend
