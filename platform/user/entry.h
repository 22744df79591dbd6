// Where a program enters the platform: the platform options choose the
// backend and set it up, the rest is the program's own command line. Not for
// the application; the framework's entry calls it.
#pragma once

#include <functional>
#include <string>

#include "platform/launch.h"
#include "platform/win16.h"

namespace backend {
class Backend;
}

namespace user {

// How the program was launched, and its own command line: the arguments the
// platform left, joined with single blanks.
struct ProgramLaunch {
    Launch launch = Launch::Desktop;
    std::string commandLine;
};

// What runs on the opened backend; it returns the exit status.
using ProgramBody = std::function<int(backend::Backend& backend, const ProgramLaunch& launch)>;

// Takes the platform's options off argv[1..] (platform/backend/options.h),
// opens the backend they name and runs `body` on it. A bad option or input
// script is told on stderr in one line and gives 2; a backend that cannot
// be opened (no display) likewise gives 1.
int RunOnPlatform(int argc, char** argv, const ProgramBody& body);

// The launch of the program's arguments as one line (the words between
// single blanks), for a caller that opened a backend itself. False, with
// the message, for a missing or bad window id.
bool ReadProgramLaunch(LPCSTR line, ProgramLaunch* launch, std::string* error);

}  // namespace user
