// The cursor: its shape, its display count and its position on the screen.
#include <algorithm>

#include "platform/user/resources.h"
#include "platform/user/session_state.h"

namespace user {

namespace {

CursorState& State()
{
    return CurrentSession().cursor;
}

// A handle without an image passes a null shape on to the backend.
void ShowShape(HCURSOR cursor)
{
    backend::Backend* backend = CurrentBackend();
    if (!backend) return;
    const CursorImage* image = GetCursorImage(cursor);
    if (!image) {
        backend->SetCursorShape(nullptr);
        return;
    }
    backend::CursorShape shape{image->width, image->height, image->hotX, image->hotY, image->andMask, image->xorMask};
    backend->SetCursorShape(&shape);
}

}  // namespace

}  // namespace user

HCURSOR SetCursor(HCURSOR cursor)
{
    user::CursorState& state = user::State();
    HCURSOR previous = state.cursor;
    // Setting the same cursor again costs no backend call. A new one is recorded even without a
    // backend, so the returned previous handle stays right.
    if (cursor != previous) {
        state.cursor = cursor;
        user::ShowShape(cursor);
    }
    return previous;
}

int ShowCursor(BOOL show)
{
    user::CursorState& state = user::State();
    bool wasShown = state.nShowCount >= 0;
    state.nShowCount += show ? 1 : -1;
    bool shown = state.nShowCount >= 0;
    // Calls are counted, and the backend hears only of a crossing between -1 and 0. From 0, two
    // hides reach -2 with one backend call, and it takes two shows to bring the cursor back.
    if (shown != wasShown && user::CurrentBackend()) user::CurrentBackend()->ShowCursor(shown);
    return state.nShowCount;
}

void GetCursorPos(POINT* point)
{
    if (!point) return;
    // Without a backend the position reads as (0, 0); a null `point` is ignored.
    backend::Backend* backend = user::CurrentBackend();
    *point = backend ? backend->CursorPos() : POINT{0, 0};
}

void SetCursorPos(int x, int y)
{
    backend::Backend* backend = user::CurrentBackend();
    if (!backend) return;
    // On a screen 640 wide, x = 700 becomes 639 and x = -5 becomes 0.
    SIZE screen = backend->ScreenSize();
    // The cursor cannot leave the screen: a position past an edge stops at it.
    backend->SetCursorPos(POINT{static_cast<std::int16_t>(std::clamp(x, 0, screen.cx - 1)),
                                static_cast<std::int16_t>(std::clamp(y, 0, screen.cy - 1))});
}
