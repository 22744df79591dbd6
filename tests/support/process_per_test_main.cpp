// A test program's main that runs every selected test in a process of its
// own, for code whose state lasts as long as the process does (the saver's
// record of the first mouse sighting). Run by ctest, which names one test at
// a time, it starts that one test; run by hand it starts each in turn and
// sums up. Linked instead of gtest's own main.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr const char* kChildVariable = "QUIRLO_TEST_IN_OWN_PROCESS";

std::string ProgramPath()
{
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
}

// The full names of the tests the filter selects, as the program itself
// lists them: "Suite." lines, each followed by its "  Name" lines.
std::vector<std::string> SelectedTests(const std::vector<std::string>& flags)
{
    std::string command = "'";
    command.append(ProgramPath()).append("' --gtest_list_tests");
    for (const std::string& flag : flags)
        command.append(" '").append(flag).append("'");
    std::vector<std::string> names;
    FILE* list = popen(command.c_str(), "r");
    if (!list) return names;
    std::string suite;
    char line[4096];
    while (std::fgets(line, sizeof line, list)) {
        // The name ends at the first blank after it, the comment and the newline after that.
        const std::size_t indent = std::strspn(line, " ");
        const std::size_t length = std::strcspn(line + indent, " #\n");
        if (length == 0) continue;
        const std::string name(line + indent, length);
        if (indent == 0) {
            suite = name;
        } else {
            names.push_back(suite);
            names.back().append(name);
        }
    }
    pclose(list);
    return names;
}

// Runs the program again for one test; true when that run passed.
bool RunAlone(const char* program, const std::string& name, const std::vector<std::string>& flags)
{
    std::fflush(stdout);
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        setenv(kChildVariable, "1", 1);
        const std::string filter = "--gtest_filter=" + name;
        std::vector<char*> arguments{const_cast<char*>(program), const_cast<char*>(filter.c_str())};
        for (const std::string& flag : flags)
            arguments.push_back(const_cast<char*>(flag.c_str()));
        arguments.push_back(nullptr);
        execv(ProgramPath().c_str(), arguments.data());
        _exit(127);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (std::getenv(kChildVariable) || ::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();

    // The flags gtest left are the program's own; pass them on.
    const std::vector<std::string> flags(argv + 1, argv + argc);
    std::vector<std::string> listFlags = flags;
    listFlags.push_back("--gtest_filter=" + ::testing::GTEST_FLAG(filter));
    const std::vector<std::string> tests = SelectedTests(listFlags);
    std::vector<std::string> failed;
    for (const std::string& name : tests) {
        if (!RunAlone(argv[0], name, flags)) failed.push_back(name);
    }
    std::printf("%zu tests, each in its own process: %zu failed\n", tests.size(), failed.size());
    for (const std::string& name : failed)
        std::printf("  failed: %s\n", name.c_str());
    return failed.empty() ? 0 : 1;
}
