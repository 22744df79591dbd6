/*
 * Lets the opener's version and edition strings reach their two controls through the dialog's data
 * exchange, without further logic.
 */
#include "dialogs/more_info_dlg.h"

#include "platform/afx/data_exchange.h"

CMoreInfoDlg::CMoreInfoDlg(CWnd* pParent) : CDialog(CMoreInfoDlg::IDD, pParent) {}

CMoreInfoDlg::~CMoreInfoDlg() = default;

void CMoreInfoDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_VERSION, m_strVersion);
    DDX_Text(pDX, IDC_EDITION, m_strEdition);
}
