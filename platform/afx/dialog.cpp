// CDialog: the modal run, the dialog procedure and the standard commands.
#include "platform/afx/dialog.h"

#include "platform/afx/data_exchange.h"
#include "platform/afx/winapp.h"

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd) {}

CDialog::~CDialog() = default;

int CDialog::DoModal()
{
    // One dialog per object: a second run would attach it twice.
    if (m_hWnd) return -1;
    int nResult = ::DialogBoxParam(AfxGetInstanceHandle(), MAKEINTRESOURCE(m_nIDTemplate),
                                   AfxGetSafeOwner(m_pParentWnd), &CDialog::DialogProc, reinterpret_cast<LPARAM>(this));
    // The window is gone; its last message normally detached the object already.
    if (m_hWnd) Detach();
    return nResult;
}

BOOL CDialog::DialogProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        auto* pDlg = reinterpret_cast<CDialog*>(lParam);
        if (!pDlg || !pDlg->Attach(hDlg)) return FALSE;
        return pDlg->OnInitDialog();
    }
    // Messages before WM_INITDIALOG find no object and get the default processing.
    auto* pDlg = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(hDlg));
    if (!pDlg) return FALSE;
    if (message == WM_NCDESTROY) {
        pDlg->Detach();
        return FALSE;
    }
    LRESULT result = 0;
    return pDlg->OnWndMsg(message, wParam, lParam, &result) ? TRUE : FALSE;
}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate)
{
    if (!m_hWnd) return FALSE;
    CDataExchange dx(this, bSaveAndValidate);
    DoDataExchange(&dx);
    return dx.m_bFailed ? FALSE : TRUE;
}

void CDialog::EndDialog(int nResult)
{
    if (m_hWnd) ::EndDialog(m_hWnd, nResult);
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    // A failed check has shown its message and focused its field; the dialog stays.
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDialog::DoDataExchange(CDataExchange* /*pDX*/) {}

LRESULT CDialog::DefWindowProc(UINT /*message*/, WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    return 0;
}
