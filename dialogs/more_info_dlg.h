// CMoreInfoDlg: the more-info box with the slogan and the maker's lines,
// opened from the about box.
#pragma once

#include "platform/afx/dialog.h"
#include "res/resource_ids.h"

class CMoreInfoDlg : public CDialog {
public:
    explicit CMoreInfoDlg(CWnd* pParent = nullptr);
    ~CMoreInfoDlg() override;

    enum { IDD = IDD_MORE_INFO };

    // Put in by the opener before DoModal.
    CString m_strVersion;
    CString m_strEdition;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
