// The run backend's input: X events as the backend's, the wait between
// them, and the saver's grab of the keyboard and the pointer.
#include <X11/Xutil.h>
#include <X11/extensions/randr.h>

#include <algorithm>

#include "platform/backend/x11/run_session.h"
// The session's header first: it takes back X.h's CursorShape before the contract is read.
#include "platform/backend/ready_events.h"
#include "platform/backend/screen_rect.h"
#include "platform/backend/x11/display_connection.h"
#include "platform/backend/x11/exposed_area.h"
#include "platform/backend/x11/key_symbols.h"

namespace backend::x11 {

namespace {

constexpr std::uint64_t kGrabPatienceMs = 1000;
constexpr std::uint64_t kGrabRetryEveryMs = 50;

}  // namespace

bool RunBackend::NextEvent(Event& event, std::uint64_t timeoutMs)
{
    // The clock is read once a round: the messages around a tick ask here many times.
    std::uint64_t now = Now();
    const std::uint64_t deadline = DeadlineAfter(now, timeoutMs);
    for (;; now = Now()) {
        if (!m_endCode && m_wait.TakeReadable(kSignalsWatched) && m_signals.Arrived()) m_endCode = 0;
        if (TakeReadyEvent(m_endCode, m_pending, m_focus, now, event)) return true;
        RetryGrab(now);
        if (XEvent raw; m_wait.TakeEvent(raw)) {
            Event translated;
            if (Translate(raw, translated)) m_pending.push_back(std::move(translated));
            continue;
        }
        RaiseAgainIfDue(now);
        if (now >= deadline) {
            // Unless the last look was a moment ago, what came since is
            // handed out before the time is up.
            if (m_wait.LookAgain()) continue;
            return false;
        }
        BeginGrabIfDue();
        m_wait.Wait(now, std::min({deadline, m_focus.Deadline().value_or(kWaitForever),
                                   GrabDeadline().value_or(kWaitForever), RaiseDeadline().value_or(kWaitForever)}));
    }
}

bool RunBackend::Translate(const XEvent& raw, Event& event)
{
    event = Event{};
    if (m_sender->TakeCompletion(raw)) return false;
    switch (raw.type) {
        case KeyPress:
        case KeyRelease:
            return TranslateKey(raw.xkey, event);
        case ButtonPress:
        case ButtonRelease:
            return TranslateButton(raw.xbutton, event);
        case MotionNotify:
            return TranslateMotion(raw.xmotion, event);
        case FocusIn:
        case FocusOut:
            return TranslateFocus(raw.xfocus, event);
        case Expose: {
            const XExposeEvent& expose = raw.xexpose;
            const View* view = FindView(expose.window);
            auto found = m_topLevels.find(OwnerOf(expose.window));
            if (!view || found == m_topLevels.end()) return false;
            // Nothing was put on the view yet: what it shows is its black
            // background, and whatever was drawn since is still to be presented.
            if (view->bOnlyBlack) return false;
            // The pixels are all still here; the server only lost its copy.
            // The server has cleared the part to the window's black background.
            ShowOverBlack(found->second, *view, Shifted(m_scale.ToUser(ExposedArea(expose)), view->offset));
            return false;
        }
        case MapNotify:
        case ConfigureNotify:
        case CirculateNotify:
        case VisibilityNotify:
            NoteStacking(raw);
            return false;
        case ClientMessage: {
            const TopLevelId id = OwnerOf(raw.xclient.window);
            if (!id || static_cast<Atom>(raw.xclient.data.l[0]) != XInternAtom(m_display, "WM_DELETE_WINDOW", False))
                return false;
            event.kind = EventKind::Close;
            event.target = id;
            return true;
        }
        default:
            if (!IsMonitorChange(raw)) return false;
            // The saver covered the monitors there were; rather than leave a
            // new one uncovered or draw for one that has gone, it ends as if
            // the user had come back.
            m_endCode = 0;
            event.kind = EventKind::End;
            event.exitCode = 0;
            return true;
    }
}

bool RunBackend::IsMonitorChange(const XEvent& raw) const
{
    if (!m_randr || !m_grabWindow) return false;
    return raw.type == m_randr->firstEvent + RRScreenChangeNotify || raw.type == m_randr->firstEvent + RRNotify;
}

bool RunBackend::TranslateKey(const XKeyEvent& key, Event& event)
{
    if (!OwnerOf(key.window)) return false;
    m_ptCursor = OnScreen(key.x_root, key.y_root);
    XKeyEvent copy = key;
    const KeySym symbol = XLookupKeysym(&copy, 0);
    event.kind = EventKind::Key;
    event.vk = VirtualKeyFromKeysym(symbol);
    event.bDown = key.type == KeyPress;
    // A modifier's own press counts it as held, its release no longer; X's
    // state is that before the event.
    const unsigned own = ModifierOfKeysym(symbol);
    event.modifiers = ModifiersFromState(key.state);
    event.modifiers = event.bDown ? event.modifiers | own : event.modifiers & ~own;
    return true;
}

bool RunBackend::TranslateButton(const XButtonEvent& button, Event& event)
{
    switch (button.button) {
        case Button1:
            event.button = MouseButton::Left;
            break;
        case Button2:
            event.button = MouseButton::Middle;
            break;
        case Button3:
            event.button = MouseButton::Right;
            break;
        default:
            return false;  // the platform's mouse has three buttons and no wheel
    }
    event.kind = EventKind::MouseButton;
    event.bDown = button.type == ButtonPress;
    event.pt = m_ptCursor = OnScreen(button.x_root, button.y_root);
    return true;
}

bool RunBackend::TranslateMotion(const XMotionEvent& motion, Event& event)
{
    const POINT pt = m_ptCursor = OnScreen(motion.x_root, motion.y_root);
    // Our own moves come back as motions; they are no moves of the user's.
    if (m_warps.IsEcho(pt, Now())) return false;
    event.kind = EventKind::MouseMove;
    event.pt = pt;
    return true;
}

bool RunBackend::TranslateFocus(const XFocusChangeEvent& change, Event& event)
{
    const TopLevelId id = OwnerOf(change.window);
    // A grab's own focus changes move nothing: the keys still come here.
    if (!id || change.mode == NotifyGrab || change.mode == NotifyUngrab) return false;
    if (change.type == FocusIn) {
        if (std::optional<EventKind> kind = m_focus.Gained(id)) {
            event.kind = *kind;
            return true;
        }
        return false;
    }
    // While the saver holds the keyboard every key still reaches it.
    if (!m_bKeyboardGrabbed) m_focus.Lost(id, Now());
    return false;
}

void RunBackend::StartGrab(Window window)
{
    ReleaseGrab();
    m_grabWindow = window;
    m_bGrabAwaitsPicture = true;
}

void RunBackend::BeginGrabIfDue()
{
    if (!m_bGrabAwaitsPicture) return;
    m_bGrabAwaitsPicture = false;
    const std::uint64_t now = Now();
    m_grabGiveUpAt = now + kGrabPatienceMs;
    m_nextGrabTry = now;
    RetryGrab(now);
}

void RunBackend::RetryGrab(std::uint64_t now)
{
    if (!m_grabWindow || m_bGrabAwaitsPicture || (m_bKeyboardGrabbed && m_bPointerGrabbed) || now < m_nextGrabTry ||
        now > m_grabGiveUpAt)
        return;
    // Owner events: over our own windows (each monitor's part of the saver)
    // the events are theirs.
    if (!m_bKeyboardGrabbed)
        m_bKeyboardGrabbed =
            XGrabKeyboard(m_display, m_grabWindow, True, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
    if (!m_bPointerGrabbed) {
        const unsigned mask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
        m_bPointerGrabbed = XGrabPointer(m_display, m_grabWindow, True, mask, GrabModeAsync, GrabModeAsync, None, None,
                                         CurrentTime) == GrabSuccess;
    }
    m_nextGrabTry = now + kGrabRetryEveryMs;
}

std::optional<std::uint64_t> RunBackend::GrabDeadline() const
{
    if (!m_grabWindow || m_bGrabAwaitsPicture || (m_bKeyboardGrabbed && m_bPointerGrabbed) ||
        m_nextGrabTry > m_grabGiveUpAt)
        return std::nullopt;
    return m_nextGrabTry;
}

void RunBackend::ReleaseGrab()
{
    m_bGrabAwaitsPicture = false;
    if (!m_grabWindow) return;
    if (m_bKeyboardGrabbed) XUngrabKeyboard(m_display, CurrentTime);
    if (m_bPointerGrabbed) XUngrabPointer(m_display, CurrentTime);
    m_wait.Flush();
    m_grabWindow = 0;
    m_bKeyboardGrabbed = m_bPointerGrabbed = false;
}

}  // namespace backend::x11
