// The program users start is this launcher: its first act holds the end
// signals (the mask survives exec), then it runs the program itself, which
// lives in its private folder beside its backend libraries, with the same
// arguments and environment. A signal sent in the first instants of a run,
// while the dynamic loader still maps the program's libraries, so waits for
// the program's backend instead of ending the process.
#pragma once

namespace launcher {

// Replaces the launcher with the program; when that cannot be done, says
// why in one line on stderr and exits with status 1.
[[noreturn]] void RunProgram(char* const* argv, char* const* envp);

}  // namespace launcher
