// The X backends' shared wait on the display and the signals.
#include "platform/backend/x11/display_wait.h"

#include "platform/backend/ready_events.h"

namespace backend::x11 {

namespace {

constexpr std::size_t kConnection = 0;

}  // namespace

DisplayWait::DisplayWait(Display* display, int second, int third)
    : m_display(display), m_watch({ConnectionNumber(display), second, third})
{
}

bool DisplayWait::TakeEvent(XEvent& raw)
{
    if (QLength(m_display) == 0 && !(m_watch.Take(kConnection) && XEventsQueued(m_display, QueuedAfterReading) > 0))
        return false;
    XNextEvent(m_display, &raw);
    return true;
}

bool DisplayWait::LookAgain()
{
    m_watch.Look();
    return m_watch.AnyReadable();
}

void DisplayWait::Wait(std::uint64_t now, std::uint64_t until)
{
    if (NextRequest(m_display) != m_nFlushedBefore) {
        Flush();
        // The flush reads what the server has sent: events it queued are
        // handed out before any wait.
        if (QLength(m_display) > 0) return;
    }
    // A hang-up shows as readable: Xlib then finds the connection gone and
    // ends the program with the display loss.
    m_watch.Wait(PollTimeout(now, until));
}

void DisplayWait::Flush()
{
    XFlush(m_display);
    m_nFlushedBefore = NextRequest(m_display);
}

}  // namespace backend::x11
