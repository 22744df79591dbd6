// The exchange context and the DDX_/DDV_ routines of the framework.
#include "platform/afx/data_exchange.h"

#include <string>

#include "platform/afx/ddx_number.h"
#include "platform/afx/dialog.h"
#include "platform/afx/wnd.h"
#include "platform/kernel/kernel.h"

namespace {

// The whole text of a control, however long it is.
CString ControlText(HWND hWndCtrl)
{
    // GetWindowTextLength leaves out the terminating NUL, so one more byte is reserved for
    // GetWindowText to write it.
    std::string text(static_cast<std::size_t>(::GetWindowTextLength(hWndCtrl)) + 1, '\0');
    int length = ::GetWindowText(hWndCtrl, text.data(), static_cast<int>(text.size()));
    // Drops the NUL and any unused tail; a count of 0 or less gives an empty string.
    text.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
    return CString(text);
}

// The message box is modal, so Fail moves the focus only after the user has closed it.
void ShowFailure(CDataExchange* pDX, const CString& message)
{
    AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
    pDX->Fail();
}

// Takes a 16-bit number from an edit field; FALSE after the failure was shown.
BOOL TakeNumber(CDataExchange* pDX, HWND hWndCtrl, BOOL bSigned, LONG* number)
{
    if (ParseDdxNumber(ControlText(hWndCtrl), bSigned, number)) return TRUE;
    ShowFailure(pDX, DdxNotANumberMessage());
    return FALSE;
}

}  // namespace

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd)
{
}

// Records the control even when it is null, so a later failure cannot send the focus back to an
// earlier field.
HWND CDataExchange::PrepareCtrl(int nIDC)
{
    HWND hWndCtrl = m_pDlgWnd ? ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC) : nullptr;
    m_hWndLastControl = hWndCtrl;
    m_bEditLastControl = FALSE;
    return hWndCtrl;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC)
{
    HWND hWndCtrl = PrepareCtrl(nIDC);
    // Must follow PrepareCtrl, which resets this flag.
    m_bEditLastControl = hWndCtrl ? TRUE : FALSE;
    return hWndCtrl;
}

// Sets the flag that makes the later DDX_ and DDV_ calls on this context return at once, so only
// the first failure is shown and its field keeps the focus.
void CDataExchange::Fail()
{
    m_bFailed = TRUE;
    if (!m_hWndLastControl) return;
    ::SetFocus(m_hWndLastControl);
    // Selects from 0 to 0xFFFF, the whole text, so that typing replaces the rejected entry.
    if (m_bEditLastControl) ::SendMessage(m_hWndLastControl, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value)
{
    if (pDX->m_bFailed) return;
    HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
    if (!hWndCtrl) return;
    if (pDX->m_bSaveAndValidate) {
        LONG number = 0;
        // On failure the member keeps its old value.
        if (TakeNumber(pDX, hWndCtrl, TRUE, &number)) value = static_cast<int>(number);
        return;
    }
    // The longest 32-bit result, "-2147483648", takes 12 bytes with its NUL.
    char text[16];
    wsprintf(text, "%d", value);
    ::SetWindowText(hWndCtrl, text);
}

void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value)
{
    if (pDX->m_bFailed) return;
    HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
    if (!hWndCtrl) return;
    if (pDX->m_bSaveAndValidate) {
        LONG number = 0;
        if (TakeNumber(pDX, hWndCtrl, FALSE, &number)) value = static_cast<UINT>(number);
        return;
    }
    char text[16];
    wsprintf(text, "%u", static_cast<unsigned>(value));
    ::SetWindowText(hWndCtrl, text);
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value)
{
    if (pDX->m_bFailed) return;
    HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
    if (!hWndCtrl) return;
    // Any text is accepted, so this exchange cannot fail in either direction.
    if (pDX->m_bSaveAndValidate)
        value = ControlText(hWndCtrl);
    else
        ::SetWindowText(hWndCtrl, value);
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value)
{
    if (pDX->m_bFailed) return;
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (!hWndCtrl) return;
    if (pDX->m_bSaveAndValidate) {
        // The third state, 2, is also read back as 1.
        value = ::SendMessage(hWndCtrl, BM_GETCHECK, 0, 0) != 0 ? 1 : 0;
        return;
    }
    // A member with a state no check box has shows as unchecked, and stays so.
    if (value < 0 || value > 2) value = 0;
    ::SendMessage(hWndCtrl, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

// Call it right after the DDX_ call for the same control, since Fail goes to the last one
// prepared. Both limits are allowed: with 1 to 10, 10 passes and 11 fails. The member already
// holds the rejected value by then.
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal)
{
    if (pDX->m_bFailed || !pDX->m_bSaveAndValidate) return;
    if (value < minVal || value > maxVal) ShowFailure(pDX, DdxRangeMessage(minVal, maxVal));
}

void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal)
{
    if (pDX->m_bFailed || !pDX->m_bSaveAndValidate) return;
    if (value < minVal || value > maxVal) ShowFailure(pDX, DdxRangeMessage(minVal, maxVal));
}
