// Dialog data exchange: one routine of a dialog moves each member to its
// control (loading) or takes it back and checks it (saving). In the saving
// direction the first failure shows its message, puts the focus on the
// failing control (an edit field with its whole text selected) and marks the
// exchange failed; every later DDX_ and DDV_ call then does nothing, so the
// members of the steps before keep what they took and the rest keep what
// they held.
#pragma once

#include "platform/afx/cstring.h"
#include "platform/win16.h"

class CWnd;

class CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate);

    // The control with this id, remembered as the one a failure focuses;
    // null when the dialog has no such control (the step is then skipped).
    HWND PrepareCtrl(int nIDC);
    // The same for an edit field, whose text a failure selects.
    HWND PrepareEditCtrl(int nIDC);
    // Marks the exchange failed and focuses the last control prepared. The
    // caller has shown the message.
    void Fail();

    BOOL m_bSaveAndValidate;  // TRUE: controls to members, with the checks
    CWnd* m_pDlgWnd;
    HWND m_hWndLastControl = nullptr;
    BOOL m_bEditLastControl = FALSE;
    BOOL m_bFailed = FALSE;
};

// Edit fields. Numbers are 16-bit: an int field takes a signed decimal
// number, a UINT field an unsigned one; loading shows the member in decimal.
void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value);
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);

// Check boxes: loading shows 0 unchecked, 1 checked and 2 indeterminate, a
// member outside 0 to 2 being reset to 0 first; saving gives 0 or 1.
void DDX_Check(CDataExchange* pDX, int nIDC, int& value);

// Range checks of the number just taken, in the saving direction only.
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal);
void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal);
