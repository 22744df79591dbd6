// RandR's news of the monitors, on SDL's own X connection.
#include "platform/backend/sdl/monitor_watch.h"

#include <X11/extensions/Xrandr.h>

#include "platform/backend/sdl/x11_handle.h"

namespace backend::sdl {

namespace {

Display* DisplayOf(SDL_Window* window)
{
    std::optional<X11Handle> x = X11HandleOf(window);
    return x ? x->display : nullptr;
}

}  // namespace

void MonitorWatch::Start(SDL_Window* window)
{
    // Ends an earlier watch while its window is still known, since m_window is replaced below.
    Stop();
    Display* display = DisplayOf(window);
    int errorBase = 0;
    // The server assigns RandR's event numbers at run time; the base stored here is what IsChange
    // adds its offsets to. Without the extension m_bWatching stays false, so Stop and IsChange do
    // nothing.
    if (!display || !XRRQueryExtension(display, &m_eventBase, &errorBase)) return;
    XRRSelectInput(display, DefaultRootWindow(display),
                   RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
    XFlush(display);
    // SDL passes on the X events it does not handle itself only when asked.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    m_window = window;
    m_bWatching = true;
}

void MonitorWatch::Stop()
{
    if (!m_bWatching) return;
    if (Display* display = DisplayOf(m_window)) {
        // An empty mask cancels the selection made in Start on the same root window.
        XRRSelectInput(display, DefaultRootWindow(display), 0);
        XFlush(display);
    }
    SDL_EventState(SDL_SYSWMEVENT, SDL_DISABLE);
    m_window = nullptr;
    m_bWatching = false;
}

bool MonitorWatch::IsChange(const SDL_SysWMmsg& message) const
{
    if (!m_bWatching || message.subsystem != SDL_SYSWM_X11) return false;
    int type = message.msg.x11.event.type;
    // RRNotify is one event type that carries both the CRTC and the output changes as subtypes.
    return type == m_eventBase + RRScreenChangeNotify || type == m_eventBase + RRNotify;
}

}  // namespace backend::sdl
