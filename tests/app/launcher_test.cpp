// The launcher users start: it finds the program in the installed layout
// and in the build tree's, hands it the same arguments and environment with
// the end signals already blocked, blocks them before it opens or maps
// anything, and says in one line why it cannot start a program that is not
// there or cannot run. Both kinds of launcher where both are built: the
// freestanding one of x86-64 and the C library's of the other architectures.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/command_run.h"
#include "tests/support/skips.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::CommandRun;
using testing_support::Quoted;
using testing_support::RunProgram;
using testing_support::TempDir;

// A launcher built.
struct Kind {
    const char* name;
    const char* path;
    bool freestanding;
};

void PrintTo(const Kind& kind, std::ostream* out)
{
    *out << kind.name;
}

std::vector<Kind> Kinds()
{
#ifdef QUIRLO_FREESTANDING_LAUNCHER
    std::vector<Kind> kinds{{"freestanding", QUIRLO_PROGRAM, true}};
#else
    std::vector<Kind> kinds{{"libc", QUIRLO_PROGRAM, false}};
#endif
#ifdef QUIRLO_LIBC_LAUNCHER
    kinds.push_back({"libc", QUIRLO_LIBC_LAUNCHER, false});
#endif
    return kinds;
}

// Where the launcher and the program lie under a folder: installed (the
// launcher in bin) or as in the build tree (the launcher at the top).
struct Layout {
    const char* name;
    std::string launcher;  // relative to the folder
};

void PrintTo(const Layout& layout, std::ostream* out)
{
    *out << layout.name;
}

std::vector<Layout> Layouts()
{
    return {{"installed", QUIRLO_INSTALL_BINDIR "/quirlo"}, {"build_tree", "quirlo"}};
}

// A copy of the launcher `kind` laid out under `dir`, and where it looks for
// the program, which is a copy of `program` (none when empty).
struct Laid {
    std::string launcher;
    std::string program;
};

Laid LayOutLauncher(const std::string& dir, const Kind& kind, const Layout& layout, const std::string& program)
{
    Laid laid{dir + "/" + layout.launcher, dir + "/" QUIRLO_PRIVATE_DIR "/quirlo"};
    std::filesystem::create_directories(std::filesystem::path(laid.launcher).parent_path());
    std::filesystem::copy_file(kind.path, laid.launcher);
    std::filesystem::create_directories(std::filesystem::path(laid.program).parent_path());
    if (!program.empty()) std::filesystem::copy_file(program, laid.program);
    return laid;
}

class LauncherLayout : public testing::TestWithParam<std::tuple<Kind, Layout>> {
protected:
    Laid LayOut(const std::string& dir, const std::string& program)
    {
        return LayOutLauncher(dir, std::get<0>(GetParam()), std::get<1>(GetParam()), program);
    }
};

TEST_P(LauncherLayout, StartsTheProgramWithItsArgumentsEnvironmentAndTheEndSignalsBlocked)
{
    TempDir dir;
    const Laid laid = LayOut(dir.path(), QUIRLO_LAUNCH_PROBE);
    const CommandRun run = RunProgram("env", "QUIRLO_PROBE='a b' " + Quoted(laid.launcher) + " /s '' 'two words' -x");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "argument [" + laid.launcher +
                              "]\n"
                              "argument [/s]\n"
                              "argument []\n"
                              "argument [two words]\n"
                              "argument [-x]\n"
                              "environment [a b]\n"
                              "blocked TERM 1 INT 1 HUP 1\n"
                              "executable [" +
                              std::filesystem::canonical(laid.program).string() + "]\n");
}

// Reached through a link, as MATE's screen saver reaches it from its own
// folder, the launcher still finds the program beside its real place.
TEST_P(LauncherLayout, FindsTheProgramWhenStartedThroughALink)
{
    TempDir dir;
    const Laid laid = LayOut(dir.path(), QUIRLO_LAUNCH_PROBE);
    std::filesystem::create_directories(dir / "elsewhere");
    std::filesystem::create_symlink(laid.launcher, dir / "elsewhere/quirlo");
    const CommandRun run = RunProgram(dir / "elsewhere/quirlo", "");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("executable [" + std::filesystem::canonical(laid.program).string() + "]"),
              std::string::npos)
        << run.output;
}

// A program that is missing or cannot run: one line on stderr naming the
// path and the cause, and status 1, never 0.
TEST_P(LauncherLayout, SaysInOneLineWhyTheProgramCannotStart)
{
    struct Case {
        const char* what;
        bool present;
        std::string expected;
    };
    for (const Case& c : {Case{"missing", false, "the program is missing (neither "},
                          Case{"not executable", true, ": permission denied"}}) {
        TempDir dir;
        const Laid laid = LayOut(dir.path(), c.present ? QUIRLO_LAUNCH_PROBE : "");
        if (c.present) std::filesystem::permissions(laid.program, std::filesystem::perms(0644));
        const CommandRun run = RunProgram(laid.launcher, "/s");
        EXPECT_EQ(run.status, 1) << c.what << ": " << run.output;
        EXPECT_EQ(run.output.rfind("quirlo: cannot start", 0), 0u) << c.what << ": " << run.output;
        EXPECT_NE(run.output.find(c.expected), std::string::npos) << c.what << ": " << run.output;
        EXPECT_NE(run.output.find(laid.program), std::string::npos) << c.what << ": " << run.output;
        EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << c.what << ": " << run.output;
        EXPECT_EQ(run.output.find("/../"), std::string::npos) << c.what << ": " << run.output;
    }
}

INSTANTIATE_TEST_SUITE_P(KindsAndLayouts, LauncherLayout,
                         testing::Combine(testing::ValuesIn(Kinds()), testing::ValuesIn(Layouts())),
                         [](const testing::TestParamInfo<std::tuple<Kind, Layout>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

// Whether the set at `address` in the traced process holds the three end signals.
bool HoldsTheEndSignals(pid_t pid, unsigned long address)
{
    errno = 0;
    const long set = ptrace(PTRACE_PEEKDATA, pid, address, nullptr);
    if (errno != 0) return false;
    const unsigned long bits = static_cast<unsigned long>(set);
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        if (!(bits >> (signal - 1) & 1)) return false;
    return true;
}

bool OpensAFile(unsigned long long number)
{
#ifdef SYS_open
    if (number == SYS_open) return true;
#endif
    return number == SYS_openat || number == SYS_openat2;
}

// Traced from its exec on, system call by system call: the launcher blocks
// SIGTERM, SIGINT and SIGHUP before it opens any file (the dynamic loader's
// first act, which takes about a millisecond and a half for the program's
// libraries); without a C library, the block is its very first call.
class LauncherKind : public testing::TestWithParam<Kind> {};

TEST_P(LauncherKind, BlocksTheEndSignalsBeforeItOpensAnything)
{
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(126);
        char* const argv[] = {const_cast<char*>("quirlo"), const_cast<char*>("--help"), nullptr};
        execv(GetParam().path, argv);
        _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 126) QUIRLO_SKIP_UNCURABLE("tracing a child is refused here");
    ASSERT_TRUE(WIFSTOPPED(status) && WSTOPSIG(status) == SIGTRAP) << "no stop at the exec: " << status;
    ASSERT_EQ(ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL), 0);

    std::vector<unsigned long long> before;
    bool blocked = false;
    while (!blocked && before.size() < 10000) {
        ASSERT_EQ(ptrace(PTRACE_SYSCALL, pid, nullptr, nullptr), 0);
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSTOPPED(status)) << "it ended before blocking the signals: " << status;
        if (WSTOPSIG(status) != (SIGTRAP | 0x80)) continue;
        __ptrace_syscall_info info{};
        ASSERT_GT(ptrace(PTRACE_GET_SYSCALL_INFO, pid, sizeof info, &info), 0);
        if (info.op != PTRACE_SYSCALL_INFO_ENTRY) continue;
        if (info.entry.nr == SYS_rt_sigprocmask && info.entry.args[0] == SIG_BLOCK &&
            HoldsTheEndSignals(pid, info.entry.args[1]))
            blocked = true;
        else
            before.push_back(info.entry.nr);
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    ASSERT_TRUE(blocked);
    EXPECT_EQ(std::count_if(before.begin(), before.end(), OpensAFile), 0)
        << "system calls before the block: " << testing::PrintToString(before);
    if (GetParam().freestanding) {
        EXPECT_TRUE(before.empty()) << "system calls before the block: " << testing::PrintToString(before);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, LauncherKind, testing::ValuesIn(Kinds()),
                         [](const testing::TestParamInfo<Kind>& info) { return std::string(info.param.name); });

}  // namespace
