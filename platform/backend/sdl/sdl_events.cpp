// SDL's events as the backend's: positions in screen pixels, keys as the
// platform's virtual keys, focus for the program as a whole.
#include <algorithm>
#include <climits>

#include "platform/backend/ready_events.h"
#include "platform/backend/screen_rect.h"
#include "platform/backend/sdl/key_map.h"
#include "platform/backend/sdl/sdl_backend.h"
#include "platform/backend/sdl/x11_window.h"

namespace backend::sdl {

namespace {

// Whether the pointer leaves the window right after this motion: SDL then
// reports the motion clamped to the window's edge, not where the pointer is.
bool LeaveFollows(Uint32 windowId)
{
    SDL_Event queued[32];
    int count = SDL_PeepEvents(queued, 32, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_MOUSEMOTION);
    for (int i = 0; i < count; ++i) {
        if (queued[i].type == SDL_MOUSEMOTION && queued[i].motion.windowID == windowId) return false;
        if (queued[i].type == SDL_WINDOWEVENT && queued[i].window.windowID == windowId &&
            queued[i].window.event == SDL_WINDOWEVENT_LEAVE)
            return true;
    }
    return false;
}

}  // namespace

bool SdlBackend::NextEvent(Event& event, std::uint64_t timeoutMs)
{
    const std::uint64_t deadline = DeadlineAfter(Now(), timeoutMs);
    for (;;) {
        if (!m_endCode && m_endSignals.Arrived()) m_endCode = 0;
        if (TakeReadyEvent(m_endCode, m_pending, m_focus, Now(), event)) return true;
        m_grab.Retry(Now());
        std::uint64_t until =
            std::min({deadline, m_focus.Deadline().value_or(kWaitForever), m_grab.Deadline().value_or(kWaitForever)});
        SDL_Event raw;
        if (WaitRaw(&raw, until)) {
            Event translated;
            if (Translate(raw, translated)) m_pending.push_back(std::move(translated));
            if (raw.type == SDL_WINDOWEVENT) m_grab.Reassert();
            continue;
        }
        if (Now() >= deadline && !(m_focus.Deadline() && Now() >= *m_focus.Deadline()) &&
            !(m_grab.Deadline() && Now() >= *m_grab.Deadline()))
            return false;
    }
}

bool SdlBackend::WaitRaw(SDL_Event* raw, std::uint64_t until)
{
    if (!m_bOwnWait) return WaitInSdl(raw, until);
    for (;;) {
        if (SDL_PollEvent(raw) == 1) return true;
        // What our own calls into SDL queued after its last look at the
        // display is taken on the next look.
        if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) continue;
        const std::uint64_t now = Now();
        if (now >= until) return false;
        if (m_xWait.Wait(m_endSignals.Descriptor(), PollTimeout(now, until)) != X11EventWait::Woken::Display)
            return false;
    }
}

bool SdlBackend::WaitInSdl(SDL_Event* raw, std::uint64_t until)
{
    // SDL wants a real event to fill even when the wait runs out.
    if (until == kWaitForever) return SDL_WaitEvent(raw) == 1;
    std::uint64_t now = Now();
    std::uint64_t wait = until > now ? until - now : 0;
    return SDL_WaitEventTimeout(raw, static_cast<int>(std::min<std::uint64_t>(wait, INT_MAX))) == 1;
}

bool SdlBackend::Translate(const SDL_Event& raw, Event& event)
{
    event = Event{};
    switch (raw.type) {
        case SDL_MOUSEMOTION:
            return TranslateMotion(raw.motion, event);
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            return TranslateButton(raw.button, event);
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            return TranslateKey(raw.key, event);
        case SDL_TEXTINPUT:
            return TranslateText(raw.text, event);
        case SDL_WINDOWEVENT:
            return TranslateWindowEvent(raw.window, event);
        case SDL_SYSWMEVENT:
            return raw.syswm.msg && TranslateMonitorChange(*raw.syswm.msg, event);
        case SDL_QUIT:
            // The session asks the program to end: the active window is asked.
            event.kind = EventKind::Close;
            return true;
        default:
            return false;
    }
}

std::optional<POINT> SdlBackend::ScreenPoint(Uint32 windowId, int x, int y) const
{
    SDL_Window* window = SDL_GetWindowFromID(windowId);
    if (!window) return std::nullopt;
    int left = 0, top = 0;
    SDL_GetWindowPosition(window, &left, &top);
    return POINT{ClampToShort(m_scale.ToUser(left + x - m_origin.x)), ClampToShort(m_scale.ToUser(top + y - m_origin.y))};
}

bool SdlBackend::TranslateMotion(const SDL_MouseMotionEvent& motion, Event& event)
{
    std::optional<POINT> pt = ScreenPoint(motion.windowID, motion.x, motion.y);
    if (!pt || LeaveFollows(motion.windowID)) return false;
    m_ptCursor = *pt;
    // Our own moves come back as motions; they are no moves of the user's.
    // (A window that appears under the cursor is told where the cursor is,
    // as the platform does it, and that one is passed on.)
    if (m_warps.IsEcho(*pt, Now()) || !AcceptsInput(motion.windowID)) return false;
    event.kind = EventKind::MouseMove;
    event.pt = *pt;
    return true;
}

bool SdlBackend::TranslateButton(const SDL_MouseButtonEvent& button, Event& event)
{
    std::optional<POINT> pt = ScreenPoint(button.windowID, button.x, button.y);
    if (!pt) return false;
    m_ptCursor = *pt;
    if (!AcceptsInput(button.windowID)) {
        if (button.state == SDL_PRESSED) RaiseNewest();
        return false;
    }
    if (button.state == SDL_PRESSED) {
        // USER must know where the window is before it hit-tests the press.
        if (std::optional<Event> moved = PlacementChange(OwnerOfWindow(button.windowID))) m_pending.push_back(*moved);
        // A click gives the keyboard to the window, as a window manager would.
        SDL_Window* window = SDL_GetWindowFromID(button.windowID);
        if (window && !(SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS)) GiveKeyboardFocus(window);
    }
    switch (button.button) {
        case SDL_BUTTON_LEFT:
            event.button = MouseButton::Left;
            break;
        case SDL_BUTTON_RIGHT:
            event.button = MouseButton::Right;
            break;
        case SDL_BUTTON_MIDDLE:
            event.button = MouseButton::Middle;
            break;
        default:
            return false;  // the platform's mouse has three buttons
    }
    event.kind = EventKind::MouseButton;
    event.bDown = button.state == SDL_PRESSED;
    event.pt = *pt;
    return true;
}

bool SdlBackend::TranslateKey(const SDL_KeyboardEvent& key, Event& event)
{
    if (!AcceptsInput(key.windowID)) {
        if (key.state == SDL_PRESSED) RaiseNewest();
        return false;
    }
    event.kind = EventKind::Key;
    event.vk = VirtualKeyFromSdl(key.keysym.sym);
    event.bDown = key.state == SDL_PRESSED;
    // A modifier's own press counts it as held, its release no longer.
    unsigned own = ModifierOfKey(key.keysym.sym);
    event.modifiers = ModifiersFromSdl(key.keysym.mod);
    event.modifiers = event.bDown ? event.modifiers | own : event.modifiers & ~own;
    if (event.bDown) m_lastKey = own ? SDLK_UNKNOWN : key.keysym.sym;
    m_heldModifiers = event.modifiers;
    return true;
}

bool SdlBackend::TranslateText(const SDL_TextInputEvent& text, Event& event)
{
    if (!AcceptsInput(text.windowID) || text.text[0] == '\0') return false;
    event.kind = EventKind::Text;
    event.text = text.text;
    // Alt with a key types that key's own character; anything else came
    // from AltGr, and is typed as any character is. (Text with no key of its
    // own, as a remapped key may give, keeps what is held.)
    // SDL's own state is that after every event it has read, releases
    // included; the keys' events tell what was held when this was typed.
    event.modifiers = m_heldModifiers;
    if (m_lastKey != SDLK_UNKNOWN && !IsKeysOwnCharacter(event.text, m_lastKey)) event.modifiers &= ~kModAlt;
    m_lastKey = SDLK_UNKNOWN;
    return true;
}

bool SdlBackend::TranslateWindowEvent(const SDL_WindowEvent& change, Event& event)
{
    TopLevelId id = OwnerOfWindow(change.windowID);
    TopLevel* topLevel = Find(id);
    if (!topLevel) return false;
    View* view = nullptr;
    for (View& candidate : topLevel->views)
        if (SDL_GetWindowID(candidate.window) == change.windowID) view = &candidate;
    if (!view) return false;
    switch (change.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (!AcceptsInput(change.windowID)) RaiseNewest();
            if (std::optional<Event> moved = PlacementChange(id)) m_pending.push_back(*moved);
            if (std::optional<EventKind> kind = m_focus.Gained(id)) {
                event.kind = *kind;
                return true;
            }
            return false;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // While the saver holds the keyboard every key still reaches it:
            // the program has not lost the keyboard, whichever window the
            // desktop calls focused.
            if (!m_grab.HoldsKeyboard()) m_focus.Lost(id, Now());
            return false;
        case SDL_WINDOWEVENT_CLOSE:
            if (!AcceptsInput(change.windowID)) {
                RaiseNewest();
                return false;
            }
            event.kind = EventKind::Close;
            event.target = id;
            return true;
        case SDL_WINDOWEVENT_MOVED:
        case SDL_WINDOWEVENT_SHOWN:
            if (std::optional<Event> moved = PlacementChange(id)) {
                event = *moved;
                return true;
            }
            return false;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            view->bStale = true;
            Refresh(*view);
            return false;
        case SDL_WINDOWEVENT_EXPOSED:
            // The pixels are all still here; the desktop only lost its copy.
            Refresh(*view);
            if (std::optional<Event> moved = PlacementChange(id)) {
                event = *moved;
                return true;
            }
            return false;
        default:
            return false;
    }
}

bool SdlBackend::TranslateMonitorChange(const SDL_SysWMmsg& message, Event& event)
{
    // (What the server says of its monitors may lag behind its own event,
    // so the event itself is the news.)
    if (!m_monitorWatch.IsChange(message)) return false;
    // The saver covered the monitors there were; rather than leave a new one
    // uncovered or draw for one that has gone, it ends as if the user had
    // come back.
    m_endCode = 0;
    event.kind = EventKind::End;
    event.exitCode = 0;
    return true;
}

}  // namespace backend::sdl
