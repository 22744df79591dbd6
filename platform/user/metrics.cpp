// The screen's measurements, from the backend.
#include "platform/user/internal.h"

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
            return 0;
    }
}
