// The reset signal, and the program started again in its own process.
#include "platform/backend/reset_signal.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace backend {

namespace {

sigset_t ResetSet()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGUSR1);
    return set;
}

}  // namespace

ResetSignal::ResetSignal()
{
    // Blocked for good: the program started again finds it blocked, and a
    // signal that comes before it watches waits for it.
    const sigset_t set = ResetSet();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    // An ignored signal never reaches the descriptor; blocked, the default
    // action cannot end the program either.
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    sigaction(SIGUSR1, &standard, nullptr);
    m_readFd = ::signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
}

ResetSignal::~ResetSignal()
{
    if (m_readFd >= 0) ::close(m_readFd);
}

bool ResetSignal::Take()
{
    if (m_readFd < 0) return false;
    bool arrived = false;
    signalfd_siginfo info[4];
    while (::read(m_readFd, info, sizeof info) > 0)
        arrived = true;
    return arrived;
}

void RestartProgram(int closeOnExecFd)
{
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    const std::string line((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> words;
    for (std::size_t at = 0; at < line.size();) {
        const std::size_t end = line.find('\0', at);
        words.push_back(line.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    if (argv.size() > 1) {
        if (closeOnExecFd >= 0) ::fcntl(closeOnExecFd, F_SETFD, ::fcntl(closeOnExecFd, F_GETFD) | FD_CLOEXEC);
        std::fflush(nullptr);
        ::execv("/proc/self/exe", argv.data());
    }
    std::perror("quirlo: cannot start again for the reset");
}

}  // namespace backend
