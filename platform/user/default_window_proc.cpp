// What a window does with a message its procedure leaves to the platform.
#include "platform/gdi/gdi.h"
#include "platform/user/internal.h"
#include "platform/user/window_record.h"

namespace {

// A child lets its parent choose first; the client area shows the class cursor.
LRESULT SetCursorForWindow(HWND window, WPARAM wParam, LPARAM lParam)
{
    user::WindowRecord* record = user::LookUpWindow(window);
    if (!record) return FALSE;
    if (record->IsChild() && SendMessage(record->parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
    if (LOWORD(static_cast<DWORD>(lParam)) == HTCLIENT && record->pClass->wc.hCursor) {
        SetCursor(record->pClass->wc.hCursor);
        return TRUE;
    }
    return FALSE;
}

// The class brush fills the client area; without one nothing is erased.
LRESULT EraseWithClassBrush(HWND window, HDC dc)
{
    user::WindowRecord* record = user::LookUpWindow(window);
    if (!record || !record->pClass->wc.hbrBackground) return FALSE;
    RECT client;
    GetClientRect(window, &client);
    FillRect(dc, &client, record->pClass->wc.hbrBackground);
    return TRUE;
}

}  // namespace

LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
        case WM_NCCREATE:
            return TRUE;
        case WM_CLOSE:
            DestroyWindow(window);
            return 0;
        case WM_SYSCOMMAND:
            if ((wParam & 0xFFF0) == SC_CLOSE) SendMessage(window, WM_CLOSE, 0, 0);
            return 0;
        case WM_SETCURSOR:
            return SetCursorForWindow(window, wParam, lParam);
        case WM_ERASEBKGND:
            return EraseWithClassBrush(window, reinterpret_cast<HDC>(wParam));
        case WM_NCACTIVATE:
            // The caption shows whether the window is the active one.
            if (user::WindowRecord* record = user::LookUpWindow(window); record && record->caption)
                user::PaintCaption(*record, wParam != FALSE);
            return TRUE;
        case WM_SETTEXT:
            return user::StoreWindowText(window, reinterpret_cast<LPCSTR>(lParam));
        case WM_GETTEXT:
            return user::CopyWindowText(window, reinterpret_cast<LPSTR>(lParam), wParam);
        case WM_GETTEXTLENGTH:
            return user::WindowTextLength(window);
        case WM_PAINT: {
            PAINTSTRUCT paint;
            BeginPaint(window, &paint);
            EndPaint(window, &paint);
            return 0;
        }
        default:
            return 0;
    }
}
