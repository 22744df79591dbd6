// The launcher's entry and system calls on x86-64, without a C library:
// the kernel starts the process at _start, whose first call blocks the end
// signals, a few instructions after exec.
#include <errno.h>        // the error numbers alone
#include <signal.h>       // the signal numbers alone
#include <sys/syscall.h>  // the system call numbers alone

#if !defined(__x86_64__) || !defined(__LP64__)
#error "the freestanding launcher knows x86-64 alone; build the C library's (QUIRLO_FREESTANDING_LAUNCHER=OFF)"
#endif

#include "app/launcher/launch.h"
#include "app/launcher/system_calls.h"

namespace {

long SystemCall(long number, long first, long second, long third, long fourth = 0)
{
    long result;
    register long fourthRegister asm("r10") = fourth;
    asm volatile("syscall"
                 : "=a"(result)
                 : "a"(number), "D"(first), "S"(second), "d"(third), "r"(fourthRegister)
                 : "rcx", "r11", "memory");
    return result;
}

}  // namespace

namespace launcher {

void HoldEndSignals()
{
    // The kernel's signal set: one bit per signal, 64 of them.
    unsigned long set = (1ul << (SIGTERM - 1)) | (1ul << (SIGINT - 1)) | (1ul << (SIGHUP - 1));
    SystemCall(SYS_rt_sigprocmask, SIG_BLOCK, reinterpret_cast<long>(&set), 0, sizeof set);
}

long ReadOwnPath(char* buffer, unsigned long size)
{
    const long length = SystemCall(SYS_readlink, reinterpret_cast<long>("/proc/self/exe"),
                                   reinterpret_cast<long>(buffer), static_cast<long>(size));
    // A path that fills the buffer may have been cut.
    if (length >= static_cast<long>(size)) return -ENAMETOOLONG;
    return length;
}

int Execute(const char* path, char* const* argv, char* const* envp)
{
    return static_cast<int>(-SystemCall(SYS_execve, reinterpret_cast<long>(path), reinterpret_cast<long>(argv),
                                        reinterpret_cast<long>(envp)));
}

void WriteError(const char* text, unsigned long length)
{
    while (length > 0) {
        const long written = SystemCall(SYS_write, 2, reinterpret_cast<long>(text), static_cast<long>(length));
        if (written == -EINTR) continue;
        if (written <= 0) return;
        text += written;
        length -= static_cast<unsigned long>(written);
    }
}

void ExitWith(int status)
{
    for (;;)
        SystemCall(SYS_exit_group, status, 0, 0);
}

}  // namespace launcher

// The two block operations a compiler may call even in a freestanding
// program (clang does, to clear a buffer on the stack), with the string
// instructions, so that no loop here can be turned into a call to itself.
extern "C" void* memset(void* destination, int value, unsigned long size)
{
    void* const start = destination;
    asm volatile("rep stosb" : "+D"(destination), "+c"(size) : "a"(value) : "memory");
    return start;
}

extern "C" void* memcpy(void* destination, const void* source, unsigned long size)
{
    void* const start = destination;
    asm volatile("rep movsb" : "+D"(destination), "+S"(source), "+c"(size) : : "memory");
    return start;
}

// The stack the kernel hands over: argc, argv[], a null, envp[], a null.
extern "C" [[noreturn, gnu::visibility("hidden")]] void StartLauncher(long* stack)
{
    launcher::HoldEndSignals();
    char** argv = reinterpret_cast<char**>(stack + 1);
    launcher::RunProgram(argv, argv + stack[0] + 1);
}

asm(R"(
    .text
    .globl _start
    .type _start, @function
_start:
    xor %ebp, %ebp
    mov %rsp, %rdi
    and $-16, %rsp
    call StartLauncher
    hlt
)");
