// The saver's keyboard and pointer grab, made with Xlib: SDL's own grab gives
// up the keyboard whenever its window loses the focus.
#include "platform/backend/sdl/input_grab.h"

#include "platform/backend/sdl/x11_handle.h"

namespace backend::sdl {

void InputGrab::Start(SDL_Window* window, std::uint64_t now)
{
    Release();
    m_window = window;
    m_giveUpAt = now + kPatienceMs;
    m_nextTry = now;
    Retry(now);
}

void InputGrab::Reassert()
{
    if (!m_window) return;
    m_bKeyboard = m_bPointer = false;
    TryMissing();
}

void InputGrab::Retry(std::uint64_t now)
{
    if (!m_window || (m_bKeyboard && m_bPointer) || now < m_nextTry || now > m_giveUpAt) return;
    TryMissing();
    m_nextTry = now + kRetryEveryMs;
}

std::optional<std::uint64_t> InputGrab::Deadline() const
{
    if (!m_window || (m_bKeyboard && m_bPointer) || m_nextTry > m_giveUpAt) return std::nullopt;
    return m_nextTry;
}

void InputGrab::TryMissing()
{
    std::optional<X11Handle> x = X11HandleOf(m_window);
    if (!x) return;
    // Owner events: over our own windows (each monitor's part of the saver)
    // the events are theirs, with their own coordinates.
    if (!m_bKeyboard)
        m_bKeyboard =
            XGrabKeyboard(x->display, x->window, True, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
    if (!m_bPointer) {
        unsigned mask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask | LeaveWindowMask;
        m_bPointer = XGrabPointer(x->display, x->window, True, mask, GrabModeAsync, GrabModeAsync, None, None,
                                  CurrentTime) == GrabSuccess;
    }

    XFlush(x->display);
}

void InputGrab::Release()
{
    if (!m_window) return;
    if (std::optional<X11Handle> x = X11HandleOf(m_window)) {
        if (m_bKeyboard) XUngrabKeyboard(x->display, CurrentTime);
        if (m_bPointer) XUngrabPointer(x->display, CurrentTime);
        XFlush(x->display);
    }
    m_window = nullptr;
    m_bKeyboard = m_bPointer = false;
}

}  // namespace backend::sdl
