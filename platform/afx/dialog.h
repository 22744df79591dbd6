// CDialog: a modal dialog made from a dialog template, with dialog data
// exchange between its controls and the object's members.
//
// DoModal runs the dialog manager's modal loop with the framework's dialog
// procedure, which attaches the object to the dialog window on
// WM_INITDIALOG and hands each later message to the message maps of the
// object's class and its bases. Commands IDOK and IDCANCEL reach OnOK and
// OnCancel through CDialog's own map, unless a derived class maps those
// numbers itself.
#pragma once

#include "platform/afx/cstring.h"
#include "platform/afx/wnd.h"
#include "platform/user/dialog.h"

class CDataExchange;

class CDialog : public CWnd {
public:
    // nIDTemplate names the template among the program's resources; the
    // parent may be null.
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    // Runs the dialog until EndDialog; returns the value given to it, or -1
    // when the dialog cannot be made (no such template, or this object runs
    // a dialog already).
    virtual int DoModal();

    // Loads the controls from the members (FALSE) or takes and checks them
    // (TRUE). FALSE when a check failed: its message has been shown and the
    // failing control has the focus.
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
    // Ends the modal loop; DoModal returns nResult.
    void EndDialog(int nResult);

    // Loads the controls. TRUE lets the dialog manager give the focus to the
    // first control that takes it.
    virtual BOOL OnInitDialog();

protected:
    // Takes and checks the controls; closes with IDOK only when that succeeded.
    virtual void OnOK();
    // Closes with IDCANCEL without looking at the controls.
    virtual void OnCancel();
    virtual void DoDataExchange(CDataExchange* pDX);

    // The dialog manager does a dialog's default processing itself when the
    // dialog procedure leaves a message, so nothing is passed on from here.
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    UINT m_nIDTemplate;
    CWnd* m_pParentWnd;

private:
    static BOOL DialogProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()
};

// The window a dialog or message box of the framework is owned by: the given
// parent's window, else the program's main window, else the window that is
// active now (the dialog that opened it), so a dialog opened without a parent
// from another dialog is still modal to it. Null when there is none.
HWND AfxGetSafeOwner(CWnd* pParent);

// A message box with the application's title as its caption, owned by the
// window that is active now. Returns the button that closed it.
int AfxMessageBox(LPCSTR lpszText, UINT nType = MB_OK);
