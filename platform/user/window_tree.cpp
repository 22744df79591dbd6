// The table of windows and the geometry of the window tree.
#include <algorithm>

#include "platform/gdi/gdi.h"
#include "platform/user/session_state.h"

namespace user {

namespace {

constexpr int kFrameWidth = 4;
constexpr int kBorderWidth = 1;
constexpr int kCaptionHeight = 18;

HandleTable<WindowRecord>& Table()
{
    return CurrentSession().windows;
}

}  // namespace

// Insets wider than the window give 0 and not a negative size. A window 200 wide with a frame of 4
// on both sides has a client width of 192.
int WindowRecord::ClientWidth() const
{
    return std::max(0, rcWindow.right - rcWindow.left - insets.left - insets.right);
}

int WindowRecord::ClientHeight() const
{
    return std::max(0, rcWindow.bottom - rcWindow.top - insets.top - insets.bottom);
}

Insets InsetsForStyle(DWORD style, DWORD exStyle)
{
    // WS_CAPTION combines the bits of WS_BORDER and WS_DLGFRAME, so both must be set. This is also
    // why WS_DLGFRAME alone counts as a thick frame only without a caption.
    bool caption = (style & WS_CAPTION) == WS_CAPTION;
    int frame = 0;
    if ((style & WS_THICKFRAME) || (exStyle & WS_EX_DLGMODALFRAME) || (!caption && (style & WS_DLGFRAME)))
        frame = kFrameWidth;
    else if (style & WS_BORDER)
        frame = kBorderWidth;
    // A caption with a plain border gives a top inset of 1 + 18 = 19; with a sizable frame it is 4
    // + 18 = 22.
    return Insets{frame, frame + (caption ? kCaptionHeight : 0), frame, frame};
}

WindowRecord* LookUpWindow(HWND window)
{
    return window ? Table().Find(HandleValue(window)) : nullptr;
}

HWND AddWindow(std::unique_ptr<WindowRecord> record)
{
    // Taken before the move, which leaves `record` empty; the table owns the record from then on.
    WindowRecord* added = record.get();
    added->hwnd = ToHandle<HWND>(Table().Add(std::move(record)));
    return added->hwnd;
}

void RemoveWindow(HWND window)
{
    Table().Remove(HandleValue(window));
}

std::vector<HWND> AllWindows()
{
    // A list of handles taken at this moment, so a caller can destroy windows while going through
    // it, looking each one up again.
    std::vector<HWND> windows;
    Table().ForEach([&](std::uintptr_t handle, const WindowRecord&) { windows.push_back(ToHandle<HWND>(handle)); });
    return windows;
}

std::vector<HWND>& TopLevelWindows()
{
    return CurrentSession().topLevels;
}

WindowRecord* TopLevelOf(WindowRecord* record)
{
    // Gives null when a parent on the way up no longer exists.
    while (record && record->IsChild())
        record = LookUpWindow(record->parent);
    return record;
}

bool IsShowing(const WindowRecord& record)
{
    for (const WindowRecord* at = &record; at; at = at->IsChild() ? LookUpWindow(at->parent) : nullptr)
        if (!at->bVisible || at->bDestroying) return false;
    return true;
}

POINT SurfaceOrigin(const WindowRecord& record)
{
    // The surface starts at the top-level's client area, so its own position and insets do not
    // count.
    if (!record.IsChild()) return POINT{0, 0};
    const WindowRecord* parent = LookUpWindow(record.parent);
    POINT origin = parent ? SurfaceOrigin(*parent) : POINT{0, 0};
    // A child at 5 with an inset of 1 starts its client area at 6; a frameless child at 10 inside
    // it starts at 16.
    return POINT{static_cast<std::int16_t>(origin.x + record.rcWindow.left + record.insets.left),
                 static_cast<std::int16_t>(origin.y + record.rcWindow.top + record.insets.top)};
}

POINT ScreenOrigin(const WindowRecord& record)
{
    const WindowRecord* top = TopLevelOf(const_cast<WindowRecord*>(&record));
    POINT inSurface = SurfaceOrigin(record);
    if (!top) return inSurface;
    // Continuing that example, a top-level at 100 with a left inset of 4 puts the point at 120.
    return POINT{static_cast<std::int16_t>(top->rcWindow.left + top->insets.left + inSurface.x),
                 static_cast<std::int16_t>(top->rcWindow.top + top->insets.top + inSurface.y)};
}

RECT VisibleSurfaceRect(const WindowRecord& record)
{
    POINT origin = SurfaceOrigin(record);
    RECT own{origin.x, origin.y, static_cast<std::int16_t>(origin.x + record.ClientWidth()),
             static_cast<std::int16_t>(origin.y + record.ClientHeight())};
    if (!record.IsChild()) return own;
    const WindowRecord* parent = LookUpWindow(record.parent);
    if (!parent) return RECT{0, 0, 0, 0};
    // The parent's rectangle is already cut by its own ancestors, so one intersection is enough.
    // Siblings lying on top are not subtracted.
    RECT allowed = VisibleSurfaceRect(*parent);
    RECT visible;
    IntersectRect(&visible, &own, &allowed);
    return visible;
}

}  // namespace user
