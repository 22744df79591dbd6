// Programs the desktop tests start: Xvfb, xdotool and the saver itself.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace xtest {

using Clock = std::chrono::steady_clock;

// The full path of a program on PATH; empty when there is none.
std::string FindProgram(const std::string& name);

class ChildProcess {
public:
    // Starts argv[0] (a path) with the environment changed by `env` (an empty
    // value removes the variable) and output sent to `logFile` (empty: none).
    // keepFd stays open in the child; -1 for none.
    ChildProcess(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                 const std::string& logFile = "", int keepFd = -1);
    ~ChildProcess();  // kills it if it still runs
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return m_pid > 0; }
    pid_t Pid() const { return m_pid; }
    bool Running();
    // The exit status once it has ended by itself before the deadline; -1
    // for a process ended by a signal; nullopt while it runs.
    std::optional<int> WaitForExit(Clock::duration within);
    void Kill();
    // Waits until the process holds the signal blocked (the program does
    // from its start on; before its exec the process is a copy of the test).
    bool WaitUntilItBlocks(int signal, Clock::duration within);
    // Sends the signal again and again, `every` apart, until the process
    // ends (or `within` has passed); its exit status as WaitForExit gives it.
    std::optional<int> EndUnderSignalStorm(int signal, Clock::duration every, Clock::duration within);

private:
    pid_t m_pid = -1;
    std::optional<int> m_status;
};

// Runs a program to its end (at most a few seconds); true when it exits 0.
bool RunToEnd(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env);

}  // namespace xtest
