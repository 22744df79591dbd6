// CConfigDlg: the dialog that edits the saver's options. The caller fills
// the members before DoModal; "OK" checks the fields and saves them as the
// options in one piece, and closes with IDOK only when that save succeeded,
// so the user never leaves with options that were silently lost.
#pragma once

#include "platform/afx/dialog.h"
#include "res/resource_ids.h"
#include "settings/saver_settings.h"

class CConfigDlg : public CDialog {
public:
    explicit CConfigDlg(CWnd* pParent = nullptr);
    ~CConfigDlg() override;

    enum { IDD = IDD_CONFIG };

    int m_bLeaveTrace;
    int m_nSpeedX;
    int m_nSpeedY;
    int m_bRubberCorners;
    int m_nFramesPerSecond;
    CString m_strPicture[kHeadingCount];  // indexed by Heading
    UINT m_nClearSeconds;

    // The members as the saver's options.
    SaverSettings ChosenSettings() const;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // A failed check or a failed save is shown in a message box and the
    // dialog stays open, to try again or to cancel.
    void OnOK() override;

    // Lets the user choose the picture in the file-open dialog, starting from
    // the member's value; a chosen file's full path goes into the member and
    // every control is loaded again from the members.
    void BrowsePicture(CString& strPicture);

    afx_msg void OnInfo();
    afx_msg void OnBrowsePicture1();
    afx_msg void OnBrowsePicture2();
    afx_msg void OnBrowsePicture3();
    afx_msg void OnBrowsePicture4();

    DECLARE_MESSAGE_MAP()
};
