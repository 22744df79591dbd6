// AfxMessageBox: the framework's message box with the application's title.
#include "platform/afx/dialog.h"
#include "platform/afx/winapp.h"
#include "platform/user/resources.h"

namespace {

CString ApplicationTitle()
{
    if (CWinApp* app = AfxGetApp(); app && app->m_pszAppName) return CString(app->m_pszAppName);
    // Before the application object is set up the title comes straight from its string.
    CString title;
    title.LoadString(AFX_IDS_APP_TITLE);
    return title;
}

}  // namespace

int AfxMessageBox(LPCSTR lpszText, UINT nType)
{
    CString caption = ApplicationTitle();
    return ::MessageBox(AfxGetSafeOwner(nullptr), lpszText ? lpszText : "", caption, nType);
}
