// Which CWnd belongs to which window: the permanent map of attached objects,
// the temporary objects FromHandle makes, and the window procedure that
// attaches an object being created to its window's first message.
#include <memory>
#include <unordered_map>

#include "platform/afx/winapp.h"
#include "platform/afx/wnd.h"

namespace {

std::unordered_map<HWND, CWnd*>& PermanentMap()
{
    static std::unordered_map<HWND, CWnd*> map;
    return map;
}

std::unordered_map<HWND, std::unique_ptr<CWnd>>& TemporaryMap()
{
    static std::unordered_map<HWND, std::unique_ptr<CWnd>> map;
    return map;
}

// The object whose CreateEx runs and whose window has had no message yet.
CWnd* s_pWndInit = nullptr;

}  // namespace

CWnd::~CWnd()
{
    // A window that outlives its object loses it first, so its last messages reach no dead object.
    if (m_hWnd && FromHandlePermanent(m_hWnd) == this) ::DestroyWindow(Detach());
    if (s_pWndInit == this) s_pWndInit = nullptr;
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd)
{
    auto found = PermanentMap().find(hWnd);
    return found == PermanentMap().end() ? nullptr : found->second;
}

CWnd* CWnd::FromHandle(HWND hWnd)
{
    if (!hWnd || !::IsWindow(hWnd)) return nullptr;
    if (CWnd* permanent = FromHandlePermanent(hWnd)) return permanent;
    std::unique_ptr<CWnd>& temporary = TemporaryMap()[hWnd];
    if (!temporary) {
        temporary = std::make_unique<CWnd>();
        temporary->m_hWnd = hWnd;
    }
    return temporary.get();
}

void CWnd::DeleteTempMap()
{
    // A temporary object never owns its window.
    for (auto& [hWnd, temporary] : TemporaryMap())
        temporary->m_hWnd = nullptr;
    TemporaryMap().clear();
}

BOOL CWnd::Attach(HWND hWnd)
{
    if (!hWnd || m_hWnd || FromHandlePermanent(hWnd)) return FALSE;
    m_hWnd = hWnd;
    PermanentMap()[hWnd] = this;
    return TRUE;
}

HWND CWnd::Detach()
{
    HWND hWnd = m_hWnd;
    if (hWnd) PermanentMap().erase(hWnd);
    m_hWnd = nullptr;
    return hWnd;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam)
{
    s_pWndInit = this;
    HWND hWnd = ::CreateWindowEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, x, y, nWidth, nHeight, hWndParent,
                                 nIDorHMenu, AfxGetInstanceHandle(), lpParam);
    // The first message of the window attached the object and cleared the hook.
    bool attached = s_pWndInit == nullptr;
    s_pWndInit = nullptr;
    if (hWnd) return TRUE;
    // A window that got messages has had its WM_NCDESTROY and PostNcDestroy
    // (the object may be gone); one that never got any gets PostNcDestroy
    // here, so an object that deletes itself is deleted either way.
    if (!attached) PostNcDestroy();
    return FALSE;
}

LRESULT AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    if (!pWnd && s_pWndInit) {
        pWnd = s_pWndInit;
        s_pWndInit = nullptr;
        pWnd->Attach(hWnd);
    }
    if (!pWnd) return ::DefWindowProc(hWnd, message, wParam, lParam);
    return pWnd->WindowProc(message, wParam, lParam);
}
