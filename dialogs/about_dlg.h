// CAboutDlg: the about box of the configuration dialog. Its "Mehr..."
// button is command 2, the number the dialog manager also sends for Escape
// and Close, so all three open the more-info box; the about box closes
// through "OK", or through "OK" in the more-info box.
#pragma once

#include "platform/afx/dialog.h"
#include "res/resource_ids.h"

class CAboutDlg : public CDialog {
public:
    CAboutDlg();
    ~CAboutDlg() override;

    enum { IDD = IDD_ABOUT };

    // Put in by the opener before DoModal.
    CString m_strVersion;
    CString m_strEdition;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

    // Shows the more-info box; its "OK" closes this box as well.
    afx_msg void OnMore();

    DECLARE_MESSAGE_MAP()
};
