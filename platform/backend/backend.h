// The one contract between the platform layer and whatever shows its windows:
// a real desktop or the headless virtual screen. USER is the only caller. The
// backend knows nothing of windows, messages or GDI; it shows pixel buffers
// of top-level windows, reports raw input, keeps the clock and the cursor.
//
// Rules every backend keeps:
// - Coordinates are screen pixels, (0, 0) at the top-left of the screen.
//   They are USER's pixels: a backend with a scale of N shows each of them
//   as N x N device pixels and reports input in USER's pixels, so the screen
//   USER sees is N times smaller than the device's (display_scale.h).
// - Pixels are 32-bit 0x00RRGGBB, rows top first, one row `width` pixels long.
// - A top-level's pixel buffer belongs to USER and stays at the same address
//   from CreateTopLevel to DestroyTopLevel; the backend only reads it.
// - Moving the cursor with SetCursorPos produces no mouse-move event.
// - Key events carry no text. Characters typed arrive as Text events (UTF-8),
//   so printable keys are never reported twice.
// - Once NextEvent has returned an End event it returns End on every call.
// - A top-level is where the desktop shows it. It starts where CreateTopLevel
//   put it; whenever the desktop places it elsewhere (a window manager's
//   first placement, the user dragging it) or frames it differently, a
//   Moved event tells where its frame and its pixels are now, before any
//   input that happened there. Input positions are always the pointer's
//   place on the screen, so a window's pixel at (x, y) of its client area
//   is hit at rcClient.left + x, rcClient.top + y of the last Moved.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/kernel/shared_pages.h"
#include "platform/win16.h"

namespace backend {

// A backend's name for one top-level surface; 0 is never handed out.
using TopLevelId = std::uint32_t;

constexpr std::uint64_t kWaitForever = UINT64_MAX;

struct PixelBuffer {
    const std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    // The part of the pixels that shared pages hold too, where USER's
    // surface says so at the time of a Present (for a backend whose display
    // can read those pages straight); null for none.
    const kernel::SharedCopy* sharedCopy = nullptr;
};

struct TopLevelDesc {
    RECT rcWindow{0, 0, 0, 0};  // screen coordinates, frame and caption included
    RECT rcClient{0, 0, 0, 0};  // screen coordinates of the pixels
    bool bTopmost = false;      // stays above the windows that are not
    bool bVisible = false;
    bool bCaption = false;  // has a caption bar between rcWindow and rcClient
    std::string title;      // UTF-8
    PixelBuffer pixels;     // rcClient's size
    // The caption bar with its title, as the platform draws it, for a backend
    // that draws the frame itself; none when bCaption is false. A desktop
    // backend leaves captions to the window manager and ignores it.
    PixelBuffer caption;
};

// A popup over the whole screen, its pixels from the screen's top-left on
// (pixels past the screen's edges are not shown): a backend shows it on every
// monitor as the saver's window.
inline bool CoversScreen(const TopLevelDesc& desc, SIZE screen)
{
    const RECT& rc = desc.rcClient;
    return !desc.bCaption && rc.left == 0 && rc.top == 0 && rc.right >= screen.cx && rc.bottom >= screen.cy;
}

// A monochrome cursor: (screen AND andMask) XOR xorMask, rows of
// (width + 7) / 8 bytes, the leftmost pixel in the top bit.
struct CursorShape {
    int width = 0;
    int height = 0;
    int hotX = 0;
    int hotY = 0;
    std::span<const std::uint8_t> andMask;
    std::span<const std::uint8_t> xorMask;
};

enum class EventKind {
    MouseMove,      // pt: the new cursor position
    MouseButton,    // button, bDown, pt: where the cursor is
    Key,            // vk, bDown; modifiers: those held, the key itself included
    Text,           // text: the characters typed, UTF-8; modifiers: those held as they were typed,
                    // but never Alt for characters a layout makes with AltGr
    Activate,       // the program gained the focus
    Deactivate,     // the program lost the focus
    Close,          // target asked to close (0: the active window)
    End,            // the backend ends the program with exitCode
    ScreenResized,  // ScreenSize() has changed; previousScreen holds the size before
    Moved,          // target is now at rcWindow (the desktop's frame included), its pixels at rcClient
};

enum class MouseButton { Left, Right, Middle };

enum Modifier : unsigned { kModShift = 1, kModCtrl = 2, kModAlt = 4 };

struct Event {
    EventKind kind = EventKind::MouseMove;
    POINT pt{0, 0};
    MouseButton button = MouseButton::Left;
    bool bDown = false;
    WORD vk = 0;
    unsigned modifiers = 0;
    std::string text{};
    TopLevelId target = 0;
    int exitCode = 0;
    SIZE previousScreen{0, 0};
    RECT rcWindow{0, 0, 0, 0};
    RECT rcClient{0, 0, 0, 0};
};

class Backend {
public:
    virtual ~Backend() = default;

    // The bounding rectangle of every monitor, from (0, 0); parts of it that
    // no monitor shows are simply not seen.
    virtual SIZE ScreenSize() const = 0;
    // How many device pixels, across and down, show one of USER's pixels.
    virtual int Scale() const { return 1; }
    // The monitor that holds the point (the nearest one for a point between
    // monitors), in screen coordinates. A screen of one monitor is that monitor.
    virtual RECT MonitorAt(POINT pt) const
    {
        (void)pt;
        SIZE screen = ScreenSize();
        return RECT{0, 0, screen.cx, screen.cy};
    }

    // 0 when the surface cannot be made.
    virtual TopLevelId CreateTopLevel(const TopLevelDesc& desc) = 0;
    virtual void DestroyTopLevel(TopLevelId id) = 0;
    // Called after each handled paint of a window on the surface, with the
    // rectangles (client coordinates of the top-level) that were drawn; the
    // list may be empty.
    virtual void Present(TopLevelId id, std::span<const RECT> damage) = 0;

    // The next input event, waiting at most timeoutMs (0 polls, kWaitForever
    // waits without limit). False when the time ran out without an event.
    virtual bool NextEvent(Event& event, std::uint64_t timeoutMs) = 0;
    // Milliseconds since the backend started.
    virtual std::uint64_t Now() const = 0;

    // Null shows no cursor.
    virtual void SetCursorShape(const CursorShape* shape) = 0;
    virtual void ShowCursor(bool visible) = 0;
    virtual POINT CursorPos() const = 0;
    virtual void SetCursorPos(POINT pt) = 0;  // already inside the screen
};

}  // namespace backend
