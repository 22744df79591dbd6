// Which window the framework's dialogs and message boxes belong to.
#include "platform/afx/dialog.h"
#include "platform/afx/winapp.h"

HWND AfxGetSafeOwner(CWnd* pParent)
{
    if (pParent && pParent->m_hWnd && ::IsWindow(pParent->m_hWnd)) return pParent->m_hWnd;
    if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd && app->m_pMainWnd->m_hWnd) return app->m_pMainWnd->m_hWnd;
    // Without an owner a dialog opened from another one would leave that one
    // usable underneath it; the active window is the one that opened it.
    return ::GetActiveWindow();
}
