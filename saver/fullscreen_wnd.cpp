// CFullScreenWnd: creating the covering window, and the input rules that end the saver.
#include "saver/fullscreen_wnd.h"

#include "platform/user/resources.h"
#include "res/resource_ids.h"

namespace {

// More than this many pixels (the two distances added) from where the mouse
// was first seen closes the saver.
constexpr std::int16_t kMouseSlack = 3;

std::int16_t Distance16(std::int16_t a, std::int16_t b)
{
    auto difference = static_cast<std::int16_t>(a - b);
    return difference < 0 ? static_cast<std::int16_t>(-difference) : difference;
}

}  // namespace

BOOL CFullScreenWnd::s_bMouseSeen = FALSE;
POINT CFullScreenWnd::s_ptMouseStart = {0, 0};

BEGIN_MESSAGE_MAP(CFullScreenWnd, CWnd)
END_MESSAGE_MAP()

BOOL CFullScreenWnd::Create()
{
    LPCSTR className =
        AfxRegisterWndClass(CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_SAVEBITS,
                            LoadCursor(AfxGetInstanceHandle(), MAKEINTRESOURCE(IDC_INVISIBLE)), nullptr, nullptr);
    return CreateEx(WS_EX_TOPMOST, className, "", WS_POPUP | WS_VISIBLE, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                    GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, nullptr);
}

LRESULT CFullScreenWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
        case WM_DESTROY:
            // The saver's window going ends the program.
            PostQuitMessage(0);
            break;
        case WM_ACTIVATE:
        case WM_ACTIVATEAPP:
            if (wParam == 0) ApplyMouseMoveRule();
            break;
        case WM_MOUSEMOVE:
            ApplyMouseMoveRule();
            break;
        case WM_SETCURSOR:
            SetCursor(nullptr);
            break;
        case WM_NCACTIVATE:
            if (wParam == 0) return 0;
            break;
        case WM_SYSCOMMAND:
            // Neither a second saver nor the system menu's Close may take over.
            if (wParam == SC_SCREENSAVE || wParam == SC_CLOSE) return 0;
            break;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            NudgeCursor();
            PostMessage(WM_CLOSE, 0, 0);
            break;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            PostMessage(WM_CLOSE, 0, 0);
            break;
        default:
            break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

// The first sighting only records where the cursor is; a later one closes
// the saver once the cursor has gone further than the slack from there.
void CFullScreenWnd::ApplyMouseMoveRule()
{
    POINT pt;
    GetCursorPos(&pt);
    if (!s_bMouseSeen) {
        s_ptMouseStart = pt;
        s_bMouseSeen = TRUE;
        return;
    }
    auto moved = static_cast<std::int16_t>(Distance16(pt.x, s_ptMouseStart.x) + Distance16(pt.y, s_ptMouseStart.y));
    if (moved > kMouseSlack) PostMessage(WM_CLOSE, 0, 0);
}

// Moves the cursor one pixel right and up; where it could move on neither
// axis (the bottom-right corner of the screen), one pixel left and up.
void CFullScreenWnd::NudgeCursor()
{
    POINT p;
    GetCursorPos(&p);
    p.x = static_cast<std::int16_t>(p.x + 1);
    p.y = static_cast<std::int16_t>(p.y + 1);
    SetCursorPos(p.x, p.y);
    POINT c;
    GetCursorPos(&c);
    if (c.x != p.x && c.y != p.y) p.x = static_cast<std::int16_t>(p.x - 2);
    p.y = static_cast<std::int16_t>(p.y - 2);
    SetCursorPos(p.x, p.y);
}

void CFullScreenWnd::PostNcDestroy()
{
    delete this;
}
