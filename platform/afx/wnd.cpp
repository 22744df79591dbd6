// CWnd: creation, message dispatch and the member wrappers.
#include "platform/afx/wnd.h"

#include "platform/afx/winapp.h"

namespace {

// Routes a window's messages to the handlers its class maps and gives the rest to the default
// processing. WindowProc records the message, OnWndMsg searches the maps from the derived class
// towards the root, and the thunk it finds calls the handler. The handlers defined here mostly end
// in Default, which works from the recorded message and so depends on being called inside
// WindowProc. At WM_NCDESTROY the object parts from its window.
struct CurrentMessage {
    UINT message = WM_NULL;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

// The message each nesting level of WindowProc handles, for Default().
CurrentMessage s_current;

// Restores the outer message when a nested one is done: a WM_SIZE handler that causes a WM_PAINT
// still gets WM_SIZE from a later Default.
class CurrentMessageScope {
public:
    CurrentMessageScope(UINT message, WPARAM wParam, LPARAM lParam) : m_saved(s_current)
    {
        s_current = CurrentMessage{message, wParam, lParam};
    }
    ~CurrentMessageScope() { s_current = m_saved; }
    CurrentMessageScope(const CurrentMessageScope&) = delete;
    CurrentMessageScope& operator=(const CurrentMessageScope&) = delete;

private:
    CurrentMessage m_saved;
};

}  // namespace

// The root of every message map: what the framework itself handles.
const AFX_MSGMAP* CWnd::GetThisMessageMap()
{
    static const AFX_MSGMAP_ENTRY s_entries[] = {
        {WM_NCDESTROY, 0, 0,
         [](CWnd* pWnd, WPARAM, LPARAM) -> LRESULT {
             pWnd->OnNcDestroy();
             return 0;
         }},
        {0, 0, 0, nullptr},
    };
    // The null base function ends the search in OnWndMsg.
    static const AFX_MSGMAP s_map = {nullptr, s_entries};
    return &s_map;
}

const AFX_MSGMAP* CWnd::GetMessageMap() const
{
    return GetThisMessageMap();
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The saved message lives on the stack and s_current outside the object, so restoring it works
    // even after a handler has deleted the object.
    CurrentMessageScope scope(message, wParam, lParam);
    LRESULT result = 0;
    // A handler may delete the object (WM_NCDESTROY does): nothing of it is touched afterwards.
    if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
    return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // GetMessageMap is virtual, so the search starts at the most derived class and its entry wins
    // over a base's.
    for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry->pfnThunk; ++entry) {
            if (entry->nMessage != message) continue;
            // The low word is the id and the high word the notification code: wParam 0x03000064
            // means id 100 with code 768, which an ON_COMMAND entry for 100, having code 0, does
            // not match.
            if (message == WM_COMMAND && (entry->nID != LOWORD(static_cast<DWORD>(wParam)) ||
                                          entry->nCode != HIWORD(static_cast<DWORD>(wParam))))
                continue;
            *pResult = entry->pfnThunk(this, wParam, lParam);
            // TRUE says that a handler was found, whatever result it gave.
            return TRUE;
        }
    }
    return FALSE;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::DefWindowProc(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default()
{
    // Passes on the parameters as they arrived, even if the handler changed its own copies.
    return DefWindowProc(s_current.message, s_current.wParam, s_current.lParam);
}

void CWnd::PostNcDestroy() {}

int CWnd::OnCreate(LPCREATESTRUCT)
{
    return static_cast<int>(Default());
}
void CWnd::OnDestroy()
{
    Default();
}
BOOL CWnd::OnEraseBkgnd(CDC*)
{
    return static_cast<BOOL>(Default());
}
void CWnd::OnPaint()
{
    Default();
}
void CWnd::OnTimer(UINT)
{
    Default();
}

void CWnd::OnNcDestroy()
{
    // The program's main window is gone: nobody may reach it through the application any more.
    if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == this) app->m_pMainWnd = nullptr;
    // The order matters: Default still needs m_hWnd, which Detach gives up, and PostNcDestroy
    // comes last because an override may delete the object.
    Default();
    Detach();
    PostNcDestroy();
}

BOOL CWnd::DestroyWindow()
{
    // Such an override runs during this call, so the caller must not count on the object
    // afterwards.
    return m_hWnd ? ::DestroyWindow(m_hWnd) : FALSE;
}

UINT CWnd::SetTimer(UINT nIDEvent, UINT nElapse, TIMERPROC lpfnTimer)
{
    return ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer);
}

BOOL CWnd::KillTimer(int nIDEvent)
{
    return ::KillTimer(m_hWnd, static_cast<UINT>(nIDEvent));
}

void CWnd::GetClientRect(LPRECT lpRect) const
{
    ::GetClientRect(m_hWnd, lpRect);
}

void CWnd::InvalidateRect(LPCRECT lpRect, BOOL bErase)
{
    ::InvalidateRect(m_hWnd, lpRect, bErase);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Returns before the message is handled, so anything lParam points to must live until then.
    return ::PostMessage(m_hWnd, message, wParam, lParam);
}
