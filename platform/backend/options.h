// The platform options at the front of the command line, as GUI toolkits take
// them before the program sees the rest:
//   [-platform sdl|headless] [-screen WxH] [-duration MS] [-record DIR] [-input FILE]
// -screen, -duration, -record and -input belong to the headless backend.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/backend/backend.h"
#include "platform/backend/hack_target.h"

namespace backend {

enum class Platform { Sdl, Headless };

struct PlatformOptions {
    Platform platform = Platform::Sdl;  // a real desktop unless asked otherwise
    SIZE screen{640, 480};
    std::optional<std::uint64_t> durationMs;  // virtual milliseconds until the program is ended
    std::string recordDir;                    // empty: no recording
    std::string inputFile;                    // empty: no scripted input
    // Set when the program's arguments make it a daemon's hack (see
    // hack_target.h); the desktop backend then draws into that window. The
    // arguments stay the program's.
    std::optional<HackTarget> hack;
    // Set when the program is run as the screen saver itself ("/s", "-s" or
    // "s", the desktop's screen-saver convention): the desktop backend is
    // then the lean full-screen one, which needs no toolkit.
    bool bSaverRun = false;
};

constexpr int kMaxScreenSide = 8192;

// Takes the options off argv[1..]; *firstArgument receives the index of the
// first argument that is the program's own. The hack options are looked for
// among the program's arguments, with XSCREENSAVER_WINDOW. False, with a
// message, for an option without its value or with a value that does not fit.
bool ParsePlatformOptions(int argc, char** argv, PlatformOptions* options, int* firstArgument, std::string* error);

// The program's arguments joined with single blanks, as its command line.
std::string JoinArguments(int count, char** arguments);

// The backend the options ask for. Null when it cannot be opened, with a
// message and the exit status the program ends with.
std::unique_ptr<Backend> OpenBackend(const PlatformOptions& options, std::string* error, int* exitStatus);

}  // namespace backend
