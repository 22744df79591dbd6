// A child process killed at a chosen moment.
#include "tests/support/kill_during.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace testing_support {

bool KillDuring(const std::function<void()>& work, int delayUs)
{
    pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        ::alarm(30);  // never outlives a test that lost track of it
        for (;;)
            work();
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
    ::kill(child, SIGKILL);
    int status = 0;
    if (::waitpid(child, &status, 0) != child) return false;
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

}  // namespace testing_support
