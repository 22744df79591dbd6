// What the launcher adds to every start: `quirlo --help` as a user runs it,
// the whole process from spawn to exit, through the launcher (one more exec
// and a readlink) beside the program itself started directly, and the one
// time over the other.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "bench/support/ratio_reporter.h"

extern char** environ;

namespace {

// The usage printed into /dev/null; false unless the program exits 0.
bool RunForHelp(const char* program, posix_spawn_file_actions_t* quiet)
{
    char* argv[] = {const_cast<char*>(program), const_cast<char*>("--help"), nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, program, quiet, nullptr, argv, environ) != 0) return false;
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void Help(benchmark::State& state, const char* program)
{
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    for (auto _ : state) {
        if (!RunForHelp(program, &quiet)) {
            state.SkipWithError("the program failed");
            break;
        }
    }
    posix_spawn_file_actions_destroy(&quiet);
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("launcher/help", Help, QUIRLO_PROGRAM)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("program-itself/help", Help, QUIRLO_PROGRAM_ITSELF)->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    bench_support::RatioReporter reporter("launcher", "program-itself");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
