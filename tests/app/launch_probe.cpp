// Stands in for the program behind the launcher in the launcher's tests: it
// prints what it was started with, what it was started as, and which of the
// end signals it found blocked.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    for (int i = 0; i < argc; ++i)
        std::printf("argument [%s]\n", argv[i]);
    const char* probe = std::getenv("QUIRLO_PROBE");
    std::printf("environment [%s]\n", probe ? probe : "(unset)");
    sigset_t held;
    sigprocmask(SIG_BLOCK, nullptr, &held);
    std::printf("blocked TERM %d INT %d HUP %d\n", sigismember(&held, SIGTERM), sigismember(&held, SIGINT),
                sigismember(&held, SIGHUP));
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    self[length > 0 ? length : 0] = '\0';
    std::printf("executable [%s]\n", self);
    return 0;
}
