// CFileDialog: COMMDLG's file-open dialog as a framework object.
#pragma once

#include <string>

#include "platform/afx/dialog.h"
#include "platform/commdlg/commdlg.h"

class CFileDialog : public CDialog {
public:
    // lpszFilter lists description and pattern pairs, every text ended by
    // '|' ("Bilder|*.bmp|Alle|*.*||"); the first pair is preselected.
    // lpszFileName is the name the dialog starts with (cut to fit the
    // 260-byte path buffer). This program only opens files: a dialog made for
    // saving ends as cancelled without being shown.
    CFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt = nullptr, LPCSTR lpszFileName = nullptr,
                DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCSTR lpszFilter = nullptr,
                CWnd* pParentWnd = nullptr);

    // IDOK when the user chose a file, IDCANCEL otherwise.
    int DoModal() override;
    // The chosen file's full path (before DoModal: the initial name).
    CString GetPathName() const;

    OPENFILENAME m_ofn;

    static constexpr int kMaxPath = 260;

private:
    BOOL m_bOpenFileDialog;
    std::string m_strDefExt;
    std::string m_strFilter;  // the pairs with '\0' for each '|', and an empty text at the end
    char m_szFileName[kMaxPath];
    char m_szFileTitle[kMaxPath];
};
