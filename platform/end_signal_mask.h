// The signals that ask the program to end (SIGTERM, SIGINT, SIGHUP) are
// held blocked for the whole life of the process, from the first line of
// main to its exit, and never given back their default action: one that
// arrives during start-up waits until a backend watches for it, and one
// that arrives while the program tears down is simply never delivered, so
// none of them can end the program with a status other than its own. The
// backends read them from a signalfd (backend/end_signals.h).
//
// A child the process starts gets the signals unblocked again, so that a
// program it runs can be ended as usual.
#pragma once

#include <pthread.h>
#include <signal.h>

namespace platform {

inline sigset_t EndSignalSet()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGHUP);
    return set;
}

// Blocks them in the calling thread, and so in every thread it starts later.
inline void HoldEndSignals()
{
    const sigset_t set = EndSignalSet();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    static const bool s_bChildrenFreed = [] {
        return pthread_atfork(nullptr, nullptr, [] {
                   const sigset_t held = EndSignalSet();
                   pthread_sigmask(SIG_UNBLOCK, &held, nullptr);
               }) == 0;
    }();
    (void)s_bChildrenFreed;
}

}  // namespace platform
