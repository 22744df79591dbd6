// The Wayland run backend's input: the seat's keyboard and pointer as the
// backend's events, and the wait between them.
#include <linux/input-event-codes.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "platform/backend/ready_events.h"
#include "platform/backend/screen_rect.h"
#include "platform/backend/wayland/run_session.h"
#include "platform/backend/wayland/xkb_keys.h"

namespace backend::wayland {

namespace {

RunBackend* Self(void* data)
{
    return static_cast<RunBackend*>(data);
}

}  // namespace

// The listeners are static members, so that they reach the backend's own steps.
const wl_seat_listener RunBackend::kSeatListener = {
    [](void* data, wl_seat*, std::uint32_t capabilities) { Self(data)->FollowSeat(capabilities); },
    [](void*, wl_seat*, const char*) {},
};

const wl_keyboard_listener RunBackend::kKeyboardListener = {
    [](void* data, wl_keyboard*, std::uint32_t format, std::int32_t fd, std::uint32_t size) {
        Self(data)->TakeKeymap(format, fd, size);
    },
    [](void* data, wl_keyboard*, std::uint32_t, wl_surface* surface, wl_array*) {
        Self(data)->FocusChanged(surface, true);
    },
    [](void* data, wl_keyboard*, std::uint32_t, wl_surface* surface) { Self(data)->FocusChanged(surface, false); },
    [](void* data, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t key, std::uint32_t state) {
        Self(data)->TranslateKey(key, state);
    },
    [](void* data, wl_keyboard*, std::uint32_t, std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked,
       std::uint32_t group) {
        RunBackend* self = Self(data);
        if (self->m_keyState) xkb_state_update_mask(self->m_keyState, depressed, latched, locked, 0, 0, group);
    },
    // A saver ends at the first key; it has no use for repeats.
    [](void*, wl_keyboard*, std::int32_t, std::int32_t) {},
};

const wl_pointer_listener RunBackend::kPointerListener = {
    [](void* data, wl_pointer* pointer, std::uint32_t serial, wl_surface* surface, wl_fixed_t x, wl_fixed_t y) {
        // No cursor image over the run's surfaces.
        wl_pointer_set_cursor(pointer, serial, nullptr, 0, 0);
        Self(data)->PointerAt(surface, x, y);
    },
    [](void* data, wl_pointer*, std::uint32_t, wl_surface*) { Self(data)->m_pointerSurface = nullptr; },
    [](void* data, wl_pointer*, std::uint32_t, wl_fixed_t x, wl_fixed_t y) { Self(data)->PointerAt(nullptr, x, y); },
    [](void* data, wl_pointer*, std::uint32_t, std::uint32_t, std::uint32_t button, std::uint32_t state) {
        Self(data)->TranslateButton(button, state);
    },
    // The platform's mouse has three buttons and no wheel.
    [](void*, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) {},
    [](void*, wl_pointer*) {},
    [](void*, wl_pointer*, std::uint32_t) {},
    [](void*, wl_pointer*, std::uint32_t, std::uint32_t) {},
    [](void*, wl_pointer*, std::uint32_t, std::int32_t) {},
    [](void*, wl_pointer*, std::uint32_t, std::int32_t) {},
};

// Keyboards and pointers come and go with the seat's devices (a virtual
// keyboard among them).
void RunBackend::FollowSeat(std::uint32_t capabilities)
{
    const bool keyboard = capabilities & WL_SEAT_CAPABILITY_KEYBOARD;
    const bool pointer = capabilities & WL_SEAT_CAPABILITY_POINTER;
    if (keyboard && !m_keyboard) {
        m_keyboard = wl_seat_get_keyboard(m_seat);
        wl_keyboard_add_listener(m_keyboard, &kKeyboardListener, this);
    } else if (!keyboard && m_keyboard) {
        ReleaseKeyboard();
    }
    if (pointer && !m_pointer) {
        m_pointer = wl_seat_get_pointer(m_seat);
        wl_pointer_add_listener(m_pointer, &kPointerListener, this);
    } else if (!pointer && m_pointer) {
        ReleasePointer();
    }
}

// A seat of version 3 or later is told that a device is let go of; an
// older one only forgets it.
void RunBackend::ReleaseKeyboard()
{
    if (!m_keyboard) return;
    if (wl_keyboard_get_version(m_keyboard) >= WL_KEYBOARD_RELEASE_SINCE_VERSION)
        wl_keyboard_release(m_keyboard);
    else
        wl_keyboard_destroy(m_keyboard);
    m_keyboard = nullptr;
}

void RunBackend::ReleasePointer()
{
    if (!m_pointer) return;
    if (wl_pointer_get_version(m_pointer) >= WL_POINTER_RELEASE_SINCE_VERSION)
        wl_pointer_release(m_pointer);
    else
        wl_pointer_destroy(m_pointer);
    m_pointer = nullptr;
    m_pointerSurface = nullptr;
}

void RunBackend::TakeKeymap(std::uint32_t format, int fd, std::uint32_t size)
{
    if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 || size == 0) {
        close(fd);
        return;
    }
    void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    close(fd);
    if (text == MAP_FAILED) return;
    if (!m_xkb) m_xkb = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    // The text ends in a NUL within its size.
    xkb_keymap* keymap = m_xkb ? xkb_keymap_new_from_buffer(m_xkb, static_cast<const char*>(text), size - 1,
                                                            XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS)
                               : nullptr;
    munmap(text, size);
    if (!keymap) return;
    if (m_keyState) xkb_state_unref(m_keyState);
    if (m_keymap) xkb_keymap_unref(m_keymap);
    m_keymap = keymap;
    m_keyState = xkb_state_new(keymap);
}

void RunBackend::TranslateKey(std::uint32_t key, std::uint32_t state)
{
    if (!m_keyState) return;
    // xkb numbers the keys as X does, 8 past the kernel's codes.
    m_pending.push_back(KeyEventOf(m_keyState, key + 8, state == WL_KEYBOARD_KEY_STATE_PRESSED));
}

void RunBackend::PointerAt(wl_surface* surface, wl_fixed_t x, wl_fixed_t y)
{
    // Motions name no surface: they are over the one the pointer entered.
    if (surface) m_pointerSurface = surface;
    TopLevelId owner = 0;
    const View* view = FindView(m_pointerSurface, &owner);
    if (!view) return;
    // The compositor's pixels on the surface, as the buffer's, as USER's.
    const SIZE screen = ScreenSize();
    const int deviceX = view->device.left + wl_fixed_to_int(x * m_bufferScale);
    const int deviceY = view->device.top + wl_fixed_to_int(y * m_bufferScale);
    m_ptCursor = POINT{ClampToShort(std::clamp(m_scale.ToUser(deviceX), 0, screen.cx - 1)),
                       ClampToShort(std::clamp(m_scale.ToUser(deviceY), 0, screen.cy - 1))};
    Event event;
    event.kind = EventKind::MouseMove;
    event.pt = m_ptCursor;
    m_pending.push_back(event);
}

void RunBackend::TranslateButton(std::uint32_t button, std::uint32_t state)
{
    Event event;
    switch (button) {
        case BTN_LEFT:
            event.button = MouseButton::Left;
            break;
        case BTN_MIDDLE:
            event.button = MouseButton::Middle;
            break;
        case BTN_RIGHT:
            event.button = MouseButton::Right;
            break;
        default:
            return;
    }
    event.kind = EventKind::MouseButton;
    event.bDown = state == WL_POINTER_BUTTON_STATE_PRESSED;
    event.pt = m_ptCursor;
    m_pending.push_back(event);
}

void RunBackend::FocusChanged(wl_surface* surface, bool gained)
{
    TopLevelId owner = 0;
    if (!FindView(surface, &owner)) return;
    if (!gained) {
        m_focus.Lost(owner, Now());
        return;
    }
    if (std::optional<EventKind> kind = m_focus.Gained(owner)) {
        Event event;
        event.kind = *kind;
        m_pending.push_back(event);
    }
}

void RunBackend::End(int exitCode)
{
    if (!m_endCode) m_endCode = exitCode;
}

void RunBackend::LoseCompositor()
{
    if (m_endCode) return;
    std::fputs("quirlo: lost the Wayland display\n", stderr);
    End(1);
}

bool RunBackend::NextEvent(Event& event, std::uint64_t timeoutMs)
{
    const std::uint64_t deadline = DeadlineAfter(Now(), timeoutMs);
    bool looked = false;  // the compositor has been asked at least once
    for (;;) {
        if (m_signals.Arrived()) End(0);
        if (TakeReadyEvent(m_endCode, m_pending, m_focus, Now(), event)) return true;
        if (looked && Now() >= deadline) return false;
        Wait(std::min(deadline, m_focus.Deadline().value_or(kWaitForever)));
        looked = true;
    }
}

// Reads and dispatches what the compositor sent, waiting until `until` for
// it or for an end signal.
void RunBackend::Wait(std::uint64_t until)
{
    bool dispatched = false;
    while (wl_display_prepare_read(m_display) != 0) {
        if (wl_display_dispatch_pending(m_display) < 0) {
            LoseCompositor();
            return;
        }
        dispatched = true;
    }
    if (dispatched) ShowDeferred();
    // What was already queued may have been input: it is handed out before any wait.
    if (!m_pending.empty() || m_endCode) {
        wl_display_cancel_read(m_display);
        return;
    }
    if (wl_display_flush(m_display) < 0 && errno != EAGAIN) {
        wl_display_cancel_read(m_display);
        LoseCompositor();
        return;
    }
    const int timeout = PollTimeout(Now(), until);
    pollfd fds[2] = {{wl_display_get_fd(m_display), POLLIN, 0}, {m_signals.Descriptor(), POLLIN, 0}};
    const nfds_t count = m_signals.Ready() ? 2 : 1;
    const int ready = poll(fds, count, timeout);
    if (ready <= 0 || !(fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
        wl_display_cancel_read(m_display);
        return;
    }
    if (wl_display_read_events(m_display) < 0 || wl_display_dispatch_pending(m_display) < 0) {
        LoseCompositor();
        return;
    }
    ShowDeferred();
}

}  // namespace backend::wayland
