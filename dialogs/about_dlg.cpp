/*
 * Shows the version and edition texts its opener has set, and on its one command opens a second
 * box with the same texts loaded afresh, staying open unless that box returns IDOK.
 */
#include "dialogs/about_dlg.h"

#include "dialogs/more_info_dlg.h"
#include "platform/afx/data_exchange.h"

BEGIN_MESSAGE_MAP(CAboutDlg, CDialog)
ON_COMMAND(IDC_MORE, OnMore)
END_MESSAGE_MAP()

CAboutDlg::CAboutDlg() : CDialog(CAboutDlg::IDD, nullptr) {}

CAboutDlg::~CAboutDlg() = default;

void CAboutDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_VERSION, m_strVersion);
    DDX_Text(pDX, IDC_EDITION, m_strEdition);
}

void CAboutDlg::OnMore()
{
    CMoreInfoDlg dlg(nullptr);
    dlg.m_strVersion.LoadString(IDS_VERSION);
    dlg.m_strEdition.LoadString(IDS_EDITION);
    if (dlg.DoModal() == IDOK) OnOK();
}
