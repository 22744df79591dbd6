// The focus: SetFocus and GetFocus, and how dialogs follow it. A dialog
// remembers the control that had the focus last, so the focus goes back
// there when the dialog is active again, and the default push button border
// moves to a push button while that button has the focus.
#include "platform/user/dialog_internal.h"
#include "platform/user/internal.h"
#include "platform/user/window_record.h"

namespace user {

namespace {

void SetButtonStyle(HWND button, DWORD type)
{
    const WindowRecord* record = LookUpWindow(button);
    if (record && (record->style & BS_TYPEMASK) != type) SendMessage(button, BM_SETSTYLE, type, TRUE);
}

}  // namespace

LRESULT DialogCode(HWND window)
{
    return SendMessage(window, WM_GETDLGCODE, 0, 0);
}

bool CanTakeFocus(HWND control)
{
    const WindowRecord* record = LookUpWindow(control);
    return record && record->bVisible && !(record->style & WS_DISABLED);
}

bool IsPushButton(HWND window)
{
    return window && (DialogCode(window) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
}

void UpdateDefaultButton(HWND dialog, HWND focus)
{
    const DialogState* state = FindDialog(dialog);
    WindowRecord* record = LookUpWindow(dialog);
    if (!state || !record) return;
    HWND target = nullptr;
    if (focus && IsPushButton(focus) && LookUpWindow(focus) && LookUpWindow(focus)->parent == dialog)
        target = focus;
    else if (state->defaultId)
        target = GetDlgItem(dialog, static_cast<std::int16_t>(state->defaultId));
    const std::vector<HWND> children = record->children;
    for (HWND child : children)
        if (IsPushButton(child)) SetButtonStyle(child, child == target ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
}

void NoteFocus(HWND window)
{
    HWND dialog = DialogOf(window);
    if (!dialog || dialog == window) return;
    if (DialogState* state = FindDialog(dialog)) state->savedFocus = window;
    UpdateDefaultButton(dialog, window);
}

void DialogSetFocus(HWND control)
{
    if (DialogCode(control) & DLGC_HASSETSEL) SendMessage(control, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
    SetFocus(control);
}

}  // namespace user

HWND SetFocus(HWND window)
{
    HWND previous = user::CurrentFocus();
    if (!window) {
        user::ChangeFocus(nullptr);
        return previous;
    }
    user::WindowRecord* record = user::LookUpWindow(window);
    if (!record || !user::IsShowing(*record) || !user::IsEnabledWithAncestors(window)) return nullptr;
    // The focus lies in the active window: a window of another one activates it first.
    user::WindowRecord* top = user::TopLevelOf(record);
    if (top && GetActiveWindow() != top->hwnd) user::ActivateWindow(top->hwnd);
    if (!IsWindow(window)) return nullptr;
    user::ChangeFocus(window);
    if (user::CurrentFocus() == window) user::NoteFocus(window);
    return previous;
}

HWND GetFocus()
{
    return user::CurrentFocus();
}
