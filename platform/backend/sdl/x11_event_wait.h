// The backend's own wait for SDL's events on X11.
//
// SDL's wait (SDL_WaitEvent, SDL_WaitEventTimeout) sends a wake-up message to
// the newest of our windows whenever an event is queued while it waits, and
// it queues one for every X event it reads there. It sends it over a second
// connection of its own, so the server may carry it out after our connection
// has already destroyed that window (a dialog closed by the key that woke the
// wait): the server answers BadWindow, and Xlib's default handler ends the
// program with status 1 when SDL closes that connection. Taking SDL's events
// with SDL_PollEvent alone never arms that message; this waits for the X
// connection to become readable instead, beside a descriptor of the caller's.
#pragma once

#include <SDL_video.h>

struct _XDisplay;

namespace backend::sdl {

class X11EventWait {
public:
    enum class Woken { Display, Other, Timeout };

    // Learns SDL's connection from one of its windows (it stays SDL's for as
    // long as SDL's video runs); nothing off X11 or once known.
    void Attach(SDL_Window* window);

    // Sends what our connection holds, then waits until the X server has
    // something to read (or Xlib already holds an event), `otherFd` is
    // readable (-1: none) or `timeoutMs` has passed (as poll takes it, -1
    // for never). Until a window has told the connection, only `otherFd` and
    // the time are watched, the time in short steps after each of which
    // Display is the answer, so that SDL's events are still looked at.
    Woken Wait(int otherFd, int timeoutMs);

private:
    _XDisplay* m_display = nullptr;
};

}  // namespace backend::sdl
