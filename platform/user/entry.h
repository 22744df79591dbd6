// Where a program enters the platform: the platform options at the front of
// the command line choose the backend and set it up, the rest is the
// program's own command line. Not for the application; the framework's entry
// calls it.
#pragma once

#include <functional>

#include "platform/win16.h"

namespace backend {
class Backend;
}

namespace user {

// What runs on the opened backend, with the program's command line (the
// arguments after the options, joined with single blanks); it returns the
// exit status.
using ProgramBody = std::function<int(backend::Backend& backend, LPCSTR commandLine)>;

// Takes the options
//   [-platform sdl|headless] [-screen WxH] [-duration MS] [-record DIR] [-input FILE]
// off argv[1..], opens the backend they name and runs `body` on it. A bad
// option or input script is told on stderr in one line and gives 2; a backend
// that cannot be opened (no display) likewise gives 1.
int RunOnPlatform(int argc, char** argv, const ProgramBody& body);

}  // namespace user
