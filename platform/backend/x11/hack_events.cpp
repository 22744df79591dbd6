// The hack backend's events: the wait that watches the display and the end
// signals together, the window's size changes, exposures and end.
#include <poll.h>

#include <algorithm>

#include "platform/backend/ready_events.h"
#include "platform/backend/x11/hack_session.h"

namespace backend::x11 {

namespace {

// The window being watched, and whether an X error said it is gone. Xlib
// reports errors through a process-wide handler.
Window g_watchedWindow = 0;
bool g_bWindowGone = false;

int NoteXError(Display*, XErrorEvent* error)
{
    bool gone = error->error_code == BadWindow || error->error_code == BadDrawable;
    if (gone && error->resourceid == g_watchedWindow) g_bWindowGone = true;
    return 0;
}

bool End(Event& event, int status)
{
    event = Event{};
    event.kind = EventKind::End;
    event.exitCode = status;
    return true;
}

}  // namespace

void WatchForWindowErrors(Window window)
{
    XSetErrorHandler(NoteXError);
    g_watchedWindow = window;
    g_bWindowGone = false;
}

bool WindowGone()
{
    return g_bWindowGone;
}

void StopWatchingWindowErrors()
{
    g_watchedWindow = 0;
}

bool HackBackend::Watch()
{
    WatchForWindowErrors(m_window);
    XSelectInput(m_display, m_window, StructureNotifyMask | ExposureMask);
    XSync(m_display, False);
    return !g_bWindowGone;
}

bool HackBackend::NextEvent(Event& event, std::uint64_t timeoutMs)
{
    const std::uint64_t deadline = DeadlineAfter(Now(), timeoutMs);
    for (;;) {
        if (std::optional<int> status = EndStatus()) return End(event, *status);
        if (m_reset.Take()) {
            // The walk starts again from its beginning on a cleared window, in
            // the same process: the locker sees its saver go on.
            XSync(m_display, False);
            RestartProgram(ConnectionNumber(m_display));
        }
        while (XPending(m_display) > 0) {
            XEvent raw;
            XNextEvent(m_display, &raw);
            if (Translate(raw, event)) return true;
        }
        if (std::optional<int> status = EndStatus()) return End(event, *status);
        if (Now() >= deadline) return false;
        WaitForDisplay(deadline);
    }
}

std::optional<int> HackBackend::EndStatus()
{
    if (!m_ended && (m_signals.Arrived() || g_bWindowGone)) m_ended = 0;
    return m_ended;
}

void HackBackend::WaitForDisplay(std::uint64_t until)
{
    XFlush(m_display);
    pollfd fds[3] = {{ConnectionNumber(m_display), POLLIN, 0},
                     {m_signals.Descriptor(), POLLIN, 0},
                     {m_reset.Descriptor(), POLLIN, 0}};
    // A hang-up shows as readable: Xlib then finds the connection gone and
    // ends the program with the display loss.
    poll(fds, 3, PollTimeout(Now(), until));
}

bool HackBackend::Translate(const XEvent& raw, Event& event)
{
    if (m_sender->TakeCompletion(raw) || raw.xany.window != m_window) return false;
    switch (raw.type) {
        case ConfigureNotify:
            return Resized(raw.xconfigure.width, raw.xconfigure.height, event);
        case DestroyNotify:
            g_bWindowGone = true;
            return false;
        case Expose: {
            const XExposeEvent& expose = raw.xexpose;
            RECT rc{static_cast<std::int16_t>(std::clamp(m_scale.ToUser(expose.x), 0, 32767)),
                    static_cast<std::int16_t>(std::clamp(m_scale.ToUser(expose.y), 0, 32767)),
                    ToSide(m_scale.SideToUser(expose.x + expose.width)),
                    ToSide(m_scale.SideToUser(expose.y + expose.height))};
            for (auto& [id, topLevel] : m_topLevels)
                if (topLevel.bVisible) Show(topLevel, rc);
            return false;
        }
        default:
            return false;
    }
}

bool HackBackend::Resized(int width, int height, Event& event)
{
    SIZE size = m_scale.ToUser(SIZE{ToSide(width), ToSide(height)});
    if (size.cx == m_screen.cx && size.cy == m_screen.cy) return false;
    event = Event{};
    event.kind = EventKind::ScreenResized;
    event.previousScreen = m_screen;
    m_screen = size;
    return true;
}

}  // namespace backend::x11
