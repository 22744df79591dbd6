// A screen that changes size while the program runs (a hack's window that
// its daemon or a settings program resizes): the top-level windows that
// covered the whole screen keep covering it.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/user/internal.h"
#include "platform/user/window_record.h"

namespace user {

namespace {

bool CoversScreen(const RECT& rc, SIZE screen)
{
    return rc.left <= 0 && rc.top <= 0 && rc.right >= screen.cx && rc.bottom >= screen.cy;
}

std::int16_t Grown(std::int16_t edge, int by)
{
    return static_cast<std::int16_t>(std::clamp(edge + by, -32768, 32767));
}

// The window gets a surface of its new size; its old pixels mean nothing
// there, so all of it is painted again, background first.
void Resize(HWND window, SIZE previous, SIZE now)
{
    WindowRecord* record = LookUpWindow(window);
    if (!record || record->bDestroying || record->IsChild() || !CoversScreen(record->rcWindow, previous)) return;
    backend::Backend* backend = CurrentBackend();
    backend->DestroyTopLevel(record->topLevel);
    record->topLevel = 0;
    record->damage.clear();
    record->rcWindow.right = Grown(record->rcWindow.right, now.cx - previous.cx);
    record->rcWindow.bottom = Grown(record->rcWindow.bottom, now.cy - previous.cy);
    if (!MakeTopLevelSurface(*record)) {
        // Without pixels the window cannot go on; it goes as if closed.
        std::fprintf(stderr, "quirlo: no memory for a window of %dx%d pixels\n", now.cx, now.cy);
        if (record->topLevel) backend->DestroyTopLevel(record->topLevel);
        record->topLevel = 0;
        DestroyWindow(window);
        return;
    }
    SendMessage(window, WM_SIZE, SIZE_RESTORED,
                MAKELPARAM(static_cast<WORD>(record->ClientWidth()), static_cast<WORD>(record->ClientHeight())));
    InvalidateRect(window, nullptr, TRUE);
}

}  // namespace

void FollowScreenSize(SIZE previous)
{
    backend::Backend* backend = CurrentBackend();
    if (!backend) return;
    SIZE now = backend->ScreenSize();
    // A window's WM_SIZE may make or destroy windows: walk a copy.
    std::vector<HWND> tops = TopLevelWindows();
    for (HWND top : tops)
        Resize(top, previous, now);
}

}  // namespace user
