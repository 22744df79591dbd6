// Opening the display, and ending the program when Xlib finds it gone.
#include "platform/backend/x11/display_connection.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

namespace backend::x11 {

namespace {

int EndProgram(Display*)
{
    static const char kLine[] = "quirlo: lost the display\n";
    // Only what is safe in any state the program was in.
    ssize_t written = write(STDERR_FILENO, kLine, sizeof kLine - 1);
    (void)written;
    _exit(1);
}

}  // namespace

void EndOnDisplayLoss()
{
    // A write to the closed connection must reach Xlib as an error, not
    // end the program silently by SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    XSetIOErrorHandler(EndProgram);
}

Display* OpenDisplay(std::string* error)
{
    const char* name = std::getenv("DISPLAY");
    Display* display = name && *name ? XOpenDisplay(nullptr) : nullptr;
    if (!display) {
        *error = std::string("cannot open a display: ") +
                 (name && *name ? "cannot connect to " + std::string(name) : "DISPLAY is not set");
        return nullptr;
    }
    EndOnDisplayLoss();
    return display;
}

}  // namespace backend::x11
