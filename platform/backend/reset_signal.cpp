// The reset signal, and the program started again in its own process.
#include "platform/backend/reset_signal.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace backend {

namespace {

sigset_t UnignoredResetSet()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGUSR1);
    // An ignored signal never reaches the descriptor; blocked first, its
    // default action cannot end the program either.
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    sigaction(SIGUSR1, &standard, nullptr);
    return set;
}

}  // namespace

ResetSignal::ResetSignal() : HeldSignals(UnignoredResetSet()) {}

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
        // By its own name, so that the process keeps its name ("exe" otherwise);
        // a program file replaced since the start is still reached by the link.
        // That is the program itself, not the launcher: the end signals stay
        // blocked through the exec.
        char self[4096];
        const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
        self[length > 0 ? length : 0] = '\0';
        if (length > 0) ::execv(self, argv.data());
        ::execv("/proc/self/exe", argv.data());
    }
    std::perror("quirlo: cannot start again for the reset");
}

}  // namespace backend
