// Runs work in a child process and kills it with SIGKILL part way through:
// the way to test what a process that dies at any moment leaves behind.
#pragma once

#include <functional>

namespace testing_support {

// Forks, runs `work` in the child over and over (it never returns there),
// kills the child after `delayUs` microseconds and waits for it. True when
// the child was running and died of the kill.
bool KillDuring(const std::function<void()>& work, int delayUs);

}  // namespace testing_support
