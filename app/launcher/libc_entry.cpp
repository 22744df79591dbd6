// The launcher's entry and system calls through the C library, for the
// architectures the freestanding entry does not know. The end signals are
// blocked from .preinit_array, the earliest hook the C library runs; linked
// statically where the toolchain can, nothing is mapped before it.
#include <errno.h>
#include <signal.h>
#include <unistd.h>

#include "app/launcher/launch.h"
#include "app/launcher/system_calls.h"
#include "platform/end_signal_mask.h"

namespace launcher {

void HoldEndSignals()
{
    // The program's own set; the launcher has no threads and starts no
    // child that would need them given back, so a plain block does.
    const sigset_t set = platform::EndSignalSet();
    sigprocmask(SIG_BLOCK, &set, nullptr);
}

long ReadOwnPath(char* buffer, unsigned long size)
{
    const ssize_t length = readlink("/proc/self/exe", buffer, size);
    if (length < 0) return -errno;
    if (static_cast<unsigned long>(length) >= size) return -ENAMETOOLONG;
    return length;
}

int Execute(const char* path, char* const* argv, char* const* envp)
{
    execve(path, argv, envp);
    return errno;
}

void WriteError(const char* text, unsigned long length)
{
    while (length > 0) {
        const ssize_t written = write(STDERR_FILENO, text, length);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        text += written;
        length -= static_cast<unsigned long>(written);
    }
}

void ExitWith(int status)
{
    _exit(status);
}

}  // namespace launcher

namespace {

void HoldEndSignalsFirst()
{
    launcher::HoldEndSignals();
}

}  // namespace

[[gnu::used, gnu::section(".preinit_array")]] void (*const kHoldEndSignalsFirst)() = HoldEndSignalsFirst;

int main(int, char** argv, char** envp)
{
    launcher::RunProgram(argv, envp);
}
