// CFileDialog: the request for the file-open dialog, built from the
// framework's arguments.
#include "platform/afx/file_dialog.h"

#include <algorithm>
#include <cstring>

#include "platform/afx/winapp.h"
#include "platform/utf8.h"

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt, LPCSTR lpszFileName, DWORD dwFlags, LPCSTR lpszFilter,
                         CWnd* pParentWnd)
    : CDialog(0, pParentWnd), m_ofn{}, m_bOpenFileDialog(bOpenFileDialog), m_szFileName{}, m_szFileTitle{}
{
    if (lpszFileName) {
        // Cut to the buffer with room for the terminator, never inside a character.
        const std::size_t length = utf8::FittingPrefix(lpszFileName, sizeof m_szFileName - 1);
        std::memcpy(m_szFileName, lpszFileName, length);
        m_szFileName[length] = '\0';
    }
    if (lpszDefExt) m_strDefExt = lpszDefExt;
    if (lpszFilter) {
        m_strFilter = lpszFilter;
        std::replace(m_strFilter.begin(), m_strFilter.end(), '|', '\0');
        // A filter given without its closing bars still ends the list.
        m_strFilter.push_back('\0');
    }

    m_ofn.lStructSize = sizeof m_ofn;
    m_ofn.lpstrFilter = lpszFilter ? m_strFilter.c_str() : nullptr;
    m_ofn.nFilterIndex = 1;
    m_ofn.lpstrFile = m_szFileName;
    m_ofn.nMaxFile = sizeof m_szFileName;
    m_ofn.lpstrFileTitle = m_szFileTitle;
    m_ofn.nMaxFileTitle = sizeof m_szFileTitle;
    m_ofn.Flags = dwFlags;
    m_ofn.lpstrDefExt = lpszDefExt ? m_strDefExt.c_str() : nullptr;
}

int CFileDialog::DoModal()
{
    if (!m_bOpenFileDialog) return IDCANCEL;
    m_ofn.hwndOwner = AfxGetSafeOwner(m_pParentWnd);
    m_ofn.hInstance = AfxGetInstanceHandle();
    return ::GetOpenFileName(&m_ofn) ? IDOK : IDCANCEL;
}

CString CFileDialog::GetPathName() const
{
    return CString(m_ofn.lpstrFile);
}
