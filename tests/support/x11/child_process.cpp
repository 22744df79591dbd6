#include "tests/support/x11/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <thread>

extern char** environ;

namespace xtest {

namespace {

std::vector<std::string> ChildEnvironment(const std::map<std::string, std::string>& changes)
{
    std::map<std::string, std::string> merged;
    for (char** entry = environ; *entry; ++entry) {
        std::string text = *entry;
        std::string::size_type equals = text.find('=');
        if (equals != std::string::npos) merged[text.substr(0, equals)] = text.substr(equals + 1);
    }
    for (const auto& [name, value] : changes) {
        if (value.empty())
            merged.erase(name);
        else
            merged[name] = value;
    }
    std::vector<std::string> flat;
    for (const auto& [name, value] : merged)
        flat.push_back(name + "=" + value);
    return flat;
}

std::vector<char*> Pointers(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (std::string& s : strings)
        pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

// In the child, after fork: only async-signal-safe calls.
[[noreturn]] void BecomeProgram(char** argv, char** envp, int logFd, int keepFd)
{
    int devNull = open("/dev/null", O_RDWR);
    int out = logFd >= 0 ? logFd : devNull;
    dup2(devNull, 0);
    dup2(out, 1);
    dup2(out, 2);
    // The test's other descriptors (its X connection among them) stay out.
    long maxFd = sysconf(_SC_OPEN_MAX);
    for (int fd = 3; fd < maxFd && fd < 4096; ++fd)
        if (fd != keepFd) close(fd);
    execve(argv[0], argv, envp);
    _exit(127);
}

}  // namespace

std::string FindProgram(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    std::string::size_type start = 0;
    while (start <= dirs.size()) {
        std::string::size_type colon = dirs.find(':', start);
        std::string dir = dirs.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    return "";
}

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                           const std::string& logFile, int keepFd)
{
    std::vector<std::string> args = argv;
    std::vector<std::string> envStrings = ChildEnvironment(env);
    std::vector<char*> argPointers = Pointers(args);
    std::vector<char*> envPointers = Pointers(envStrings);
    int logFd = logFile.empty() ? -1 : open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    m_pid = fork();
    if (m_pid == 0) BecomeProgram(argPointers.data(), envPointers.data(), logFd, keepFd);
    if (logFd >= 0) close(logFd);
}

ChildProcess::~ChildProcess()
{
    Kill();
}

bool ChildProcess::Running()
{
    return Started() && !WaitForExit(Clock::duration::zero());
}

std::optional<int> ChildProcess::WaitForExit(Clock::duration within)
{
    if (m_status || !Started()) return m_status;
    Clock::time_point deadline = Clock::now() + within;
    for (;;) {
        int status = 0;
        pid_t done = waitpid(m_pid, &status, WNOHANG);
        if (done == m_pid) {
            m_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            return m_status;
        }
        if (done < 0 || Clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

bool ChildProcess::WaitUntilItBlocks(int signal, Clock::duration within)
{
    const std::string status = "/proc/" + std::to_string(m_pid) + "/status";
    const Clock::time_point deadline = Clock::now() + within;
    while (Started() && Clock::now() < deadline) {
        std::ifstream in(status);
        std::string line;
        while (std::getline(in, line))
            if (line.rfind("SigBlk:", 0) == 0 && (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1)
                return true;
        std::this_thread::sleep_for(std::chrono::microseconds(20));
    }
    return false;
}

std::optional<int> ChildProcess::EndUnderSignalStorm(int signal, Clock::duration every, Clock::duration within)
{
    if (m_status || !Started()) return m_status;
    const Clock::time_point deadline = Clock::now() + within;
    while (Clock::now() < deadline) {
        kill(m_pid, signal);
        if (WaitForExit(Clock::duration::zero())) return m_status;
        std::this_thread::sleep_for(every);
    }
    return std::nullopt;
}

void ChildProcess::Kill()
{
    if (!Started() || m_status) return;
    kill(m_pid, SIGTERM);
    if (WaitForExit(std::chrono::seconds(3))) return;
    kill(m_pid, SIGKILL);
    int status = 0;
    waitpid(m_pid, &status, 0);
    m_status = -1;
}

bool RunToEnd(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env)
{
    ChildProcess child(argv, env);
    std::optional<int> status = child.WaitForExit(std::chrono::seconds(10));
    return status && *status == 0;
}

}  // namespace xtest
