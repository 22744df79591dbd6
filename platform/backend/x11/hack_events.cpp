// The hack backend's events: the wait that watches the display and the end
// signals together, the window's size changes, exposures and end.
#include <algorithm>

#include "platform/backend/ready_events.h"
#include "platform/backend/x11/exposed_area.h"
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
    // As in the run's wait: the descriptors are looked at once for the
    // messages around a tick, and the clock is read once a round.
    std::uint64_t now = Now();
    const std::uint64_t deadline = DeadlineAfter(now, timeoutMs);
    for (;; now = Now()) {
        if (std::optional<int> status = EndStatus()) return End(event, *status);
        if (m_wait.TakeReadable(kResetWatched) && m_reset.Take()) {
            // The walk starts again from its beginning on a cleared window, in
            // the same process: the locker sees its saver go on.
            XSync(m_display, False);
            RestartProgram(ConnectionNumber(m_display));
        }
        for (XEvent raw; m_wait.TakeEvent(raw);)
            Take(raw);
        if (std::optional<int> status = EndStatus()) return End(event, *status);
        if (m_pendingSize && now >= m_followSizeAt) {
            const SIZE size = *m_pendingSize;
            m_pendingSize.reset();
            if (Resized(size, event)) return true;
        }
        if (now >= deadline) {
            if (m_wait.LookAgain()) continue;
            return false;
        }
        m_wait.Wait(now, m_pendingSize ? std::min(deadline, m_followSizeAt) : deadline);
    }
}

std::optional<int> HackBackend::EndStatus()
{
    if (!m_ended && ((m_wait.TakeReadable(kSignalsWatched) && m_signals.Arrived()) || g_bWindowGone)) m_ended = 0;
    return m_ended;
}

void HackBackend::Take(const XEvent& raw)
{
    if (m_sender->TakeCompletion(raw) || raw.xany.window != m_window) return;
    switch (raw.type) {
        case ConfigureNotify: {
            // Followed once the size has held for a moment: a window resized
            // again and again (a settings program's preview being dragged, a
            // daemon's storm) costs one new surface, not one for each size.
            const SIZE size{ToSide(raw.xconfigure.width), ToSide(raw.xconfigure.height)};
            const SIZE& last = m_pendingSize ? *m_pendingSize : m_windowSize;
            if (size.cx == last.cx && size.cy == last.cy) return;  // moved, not resized
            m_pendingSize = size;
            m_followSizeAt = Now() + kSizeSettleMs;
            return;
        }
        case DestroyNotify:
            g_bWindowGone = true;
            return;
        case Expose: {
            const RECT rc = m_scale.ToUser(ExposedArea(raw.xexpose));
            for (auto& [id, topLevel] : m_topLevels)
                if (topLevel.bVisible) Show(topLevel, rc);
            return;
        }
        default:
            return;
    }
}

bool HackBackend::Resized(SIZE windowSize, Event& event)
{
    const SIZE previous = ScreenSize();
    m_windowSize = windowSize;
    const SIZE size = ScreenSize();
    if (size.cx == previous.cx && size.cy == previous.cy) return false;
    event = Event{};
    event.kind = EventKind::ScreenResized;
    event.previousScreen = previous;
    return true;
}

}  // namespace backend::x11
