// The one reader of the options that choose and aim the backend. The
// platform's own options stand at the front of the command line, as GUI
// toolkits take them:
//   [-platform sdl|x11|wayland|headless] [-scale N] [-screen WxH] [-duration MS] [-record DIR] [-input FILE]
// (-screen, -duration, -record and -input belong to the headless backend).
// -scale N (also --scale) is taken from among the program's arguments as
// well, since a daemon appends a hack's settings after its own options.
// Among the program's arguments it takes the switches that say how the
// program was launched (launch.h): the desktop's screen-saver switch, and a
// daemon's window options wherever they stand (hack_target.h). The program
// gets the rest, as a daemon's hack framework hands a hack only its own
// options.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/backend/hack_target.h"
#include "platform/launch.h"
#include "platform/win16.h"

namespace backend {

// "-platform sdl", the default, is the real desktop the environment names:
// the saver's run on Wayland where the compositor offers the layer shell,
// else over Xlib; a daemon's hack over Xlib; the dialogs through SDL
// (open_backend.cpp). "-platform x11" and "-platform wayland" choose one
// desktop where both are there.
enum class Platform { Desktop, X11, Wayland, Headless };

struct PlatformOptions {
    Platform platform = Platform::Desktop;
    SIZE screen{640, 480};  // the headless screen's device pixels
    // Device pixels across and down for one of USER's (1 to 8); none: the
    // desktop's own setting (display_scale.h), 1 on the headless screen.
    std::optional<int> scale;
    std::optional<std::uint64_t> durationMs;  // virtual milliseconds until the program is ended
    std::string recordDir;                    // empty: no recording
    std::string inputFile;                    // empty: no scripted input
    Launch launch = Launch::Desktop;
    std::optional<HackTarget> hack;  // set exactly when launch is Hack
    // What is left for the program, joined with single blanks.
    std::string commandLine;
};

constexpr int kMaxScreenSide = 8192;

// Reads argv[1..] into *options. False, with a message, for an option
// without its value, a value that does not fit or a bad window id.
bool ParsePlatformOptions(int argc, char** argv, PlatformOptions* options, std::string* error);

// The launch switches among the program's arguments (argv after the front
// options): options->launch, hack and commandLine, and a -scale there. The daemon's window may
// come from xscreensaverWindow (XSCREENSAVER_WINDOW's value, null when unset).
bool ReadLaunch(std::span<const std::string> arguments, const char* xscreensaverWindow, PlatformOptions* options,
                std::string* error);

}  // namespace backend
