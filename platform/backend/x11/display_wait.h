// The wait of the X backends: the display's connection watched together
// with the program's signal descriptors, the connection read only when a
// look finds it readable or Xlib already holds events, and the requests
// flushed before a wait only when some were made since the last flush.
#pragma once

#include <X11/Xlib.h>
// X.h names a constant CursorShape; the backend's struct of that name wins.
#undef CursorShape

#include <cstddef>
#include <cstdint>

#include "platform/backend/descriptor_watch.h"

namespace backend::x11 {

class DisplayWait {
public:
    // The connection is watched first; `second` and `third` (signal
    // descriptors, -1 for none) take places 1 and 2.
    DisplayWait(Display* display, int second, int third = -1);

    // An event Xlib holds already, or one read from the connection when
    // the last look found it readable. The queue's length is read as it
    // stands: the backends run on one thread, so no lock of the display is
    // needed for it.
    bool TakeEvent(XEvent& raw);
    // Whether the last look found the descriptor at `place` (1 or 2)
    // readable; the answer is taken (DescriptorWatch).
    bool TakeReadable(std::size_t place) { return m_watch.Take(place); }
    // A look without waiting, unless the last one was a moment ago; true
    // when it found something to read.
    bool LookAgain();
    // Flushes what is not sent yet and waits up to `until` (the backend's
    // milliseconds, `now` being the time) for a descriptor to be readable;
    // returns at once when the flush has queued events.
    void Wait(std::uint64_t now, std::uint64_t until);
    // Sends the requests made so far, noting where they end.
    void Flush();

private:
    Display* m_display;
    DescriptorWatch m_watch;
    unsigned long m_nFlushedBefore = 0;  // the first request not yet flushed at the last flush
};

}  // namespace backend::x11
