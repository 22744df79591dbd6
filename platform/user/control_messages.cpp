// The messages every control that shows its text in a font answers alike.
#include "platform/user/dialog_internal.h"

namespace user {

std::optional<LRESULT> AnswerTextControlMessage(HWND window, HFONT& font, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
        case WM_SETFONT:
            font = reinterpret_cast<HFONT>(wParam);
            if (lParam) InvalidateRect(window, nullptr, FALSE);
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(font);
        case WM_SETTEXT: {
            const LRESULT stored = DefWindowProc(window, message, wParam, lParam);
            InvalidateRect(window, nullptr, FALSE);
            return stored;
        }
        case WM_ENABLE:
            InvalidateRect(window, nullptr, FALSE);
            return 0;
        case WM_ERASEBKGND:
            return TRUE;
        default:
            return std::nullopt;
    }
}

}  // namespace user
