// The screen's measurements, from the backend.
#include "platform/user/internal.h"

namespace user {

RECT MonitorOfCursor()
{
    backend::Backend* backend = CurrentBackend();
    // Without a backend the rectangle is empty, so callers must cope with a width and height of 0.
    if (!backend) return RECT{0, 0, 0, 0};
    return backend->MonitorAt(backend->CursorPos());
}

}  // namespace user

int GetSystemMetrics(int index)
{
    backend::Backend* backend = user::CurrentBackend();
    if (!backend) return 0;
    switch (index) {
        case SM_CXSCREEN:
            return backend->ScreenSize().cx;
        case SM_CYSCREEN:
            return backend->ScreenSize().cy;
        default:
            // An index not handled here gives 0, the same answer as a missing backend.
            return 0;
    }
}
