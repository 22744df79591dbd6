// The dialog window class: the record of each dialog, the dialog procedure
// called first with every message, and what the dialog manager does with the
// messages the procedure leaves to it; and the registration of the dialog
// class with the classes of the controls templates name.
#include "platform/gdi/gdi.h"
#include "platform/user/control_paint.h"
#include "platform/user/dialog_internal.h"
#include "platform/user/internal.h"
#include "platform/user/listbox_internal.h"
#include "platform/user/resources.h"
#include "platform/user/window_record.h"

namespace user {

namespace {

constexpr char kDialogClass[] = "#32770";

ControlStates<DialogState> Dialogs()
{
    return {};
}

// Each session registers the classes the first time a dialog is made.
void RegisterOnce(LPCSTR name, WNDPROC proc, LPCSTR cursor, UINT style = 0)
{
    WNDCLASS known;
    if (GetClassInfo(nullptr, name, &known)) return;
    WNDCLASS wndClass{};
    wndClass.style = style;
    wndClass.lpfnWndProc = proc;
    wndClass.hCursor = LoadCursor(nullptr, cursor);
    wndClass.lpszClassName = name;
    RegisterClass(&wndClass);
}

// The control that had the focus last, or else the first tab stop, gets it back.
void RestoreFocus(HWND dialog, const DialogState& state)
{
    HWND target = state.savedFocus;
    WindowRecord* record = LookUpWindow(target);
    if (!record || !IsWithin(dialog, target) || !IsShowing(*record) || !IsEnabledWithAncestors(target))
        target = NextTabItem(dialog, nullptr, false);
    if (target) DialogSetFocus(target);
}

void MoveToNextControl(HWND dialog, WPARAM wParam, LPARAM lParam)
{
    HWND target = nullptr;
    if (LOWORD(static_cast<DWORD>(lParam)) != 0)
        target = reinterpret_cast<HWND>(wParam);
    else
        target = NextTabItem(dialog, CurrentFocus(), wParam != 0);
    if (target && IsWithin(dialog, target) && target != dialog) DialogSetFocus(target);
}

void Forget(HWND dialog)
{
    if (DialogState* state = Dialogs().Find(dialog); state && state->font) DeleteObject(state->font);
    Dialogs().Drop(dialog);
}

LRESULT DefaultDialogProcessing(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    DialogState* state = Dialogs().Find(dialog);
    switch (message) {
        case WM_ERASEBKGND: {
            RECT client;
            GetClientRect(dialog, &client);
            FillSolid(reinterpret_cast<HDC>(wParam), client, kFaceColor);
            return TRUE;
        }
        case WM_SETFOCUS:
            // The dialog passes the focus on to its controls.
            if (state && !state->bBuilding) RestoreFocus(dialog, *state);
            return 0;
        case WM_ACTIVATE:
            if (state && !state->bBuilding && LOWORD(static_cast<DWORD>(wParam)) != WA_INACTIVE &&
                !IsWithin(dialog, CurrentFocus()))
                RestoreFocus(dialog, *state);
            return 0;
        case WM_CLOSE:
            SendCancel(dialog);
            return 0;
        case WM_SETCURSOR:
            // Over a control the control chooses its own cursor.
            if (reinterpret_cast<HWND>(wParam) != dialog) return FALSE;
            return DefWindowProc(dialog, message, wParam, lParam);
        case WM_GETFONT:
            return state ? reinterpret_cast<LRESULT>(state->font) : 0;
        case DM_GETDEFID:
            return state && state->defaultId ? static_cast<LRESULT>(MAKELONG(state->defaultId, DC_HASDEFID)) : 0;
        case DM_SETDEFID:
            if (!state) return FALSE;
            state->defaultId = static_cast<WORD>(wParam);
            UpdateDefaultButton(dialog, CurrentFocus());
            return TRUE;
        case WM_NEXTDLGCTL:
            MoveToNextControl(dialog, wParam, lParam);
            return 0;
        case WM_NCDESTROY:
            Forget(dialog);
            return DefWindowProc(dialog, message, wParam, lParam);
        default:
            return DefWindowProc(dialog, message, wParam, lParam);
    }
}

// The dialog procedure sees every message once the dialog is set up; what it
// does not handle (FALSE) the dialog manager does.
LRESULT DialogWindowProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (DialogState* state = Dialogs().Find(dialog); state && state->proc) {
        const BOOL handled = state->proc(dialog, message, wParam, lParam);
        if (message == WM_INITDIALOG) return handled;
        if (handled) {
            if (message == WM_NCDESTROY) Forget(dialog);
            return handled;
        }
    }
    return DefaultDialogProcessing(dialog, message, wParam, lParam);
}

}  // namespace

void SendCancel(HWND dialog)
{
    HWND cancel = GetDlgItem(dialog, IDCANCEL);
    if (cancel && !IsWindowEnabled(cancel)) return;
    SendMessage(dialog, WM_COMMAND, MAKELONG(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
}

LPCSTR DialogClassName()
{
    return kDialogClass;
}

void RegisterListControlClasses()
{
    // A list box hears double clicks, which open a folder or take a file.
    RegisterOnce("ListBox", ListBoxWndProc, IDC_ARROW, CS_DBLCLKS);
    RegisterOnce("ComboBox", ComboBoxWndProc, IDC_ARROW);
}

void RegisterDialogClasses()
{
    RegisterOnce("Static", StaticWndProc, IDC_ARROW);
    RegisterOnce("Button", ButtonWndProc, IDC_ARROW);
    // A double click in a field selects a word.
    RegisterOnce("Edit", EditWndProc, IDC_IBEAM, CS_DBLCLKS);
    RegisterListControlClasses();
    RegisterOnce(kDialogClass, DialogWindowProc, IDC_ARROW);
}

DialogState* FindDialog(HWND dialog)
{
    return dialog ? Dialogs().Find(dialog) : nullptr;
}

DialogState* MakeDialogState(HWND dialog)
{
    return Dialogs().Make(dialog);
}

HWND DialogOf(HWND window)
{
    for (WindowRecord* at = LookUpWindow(window); at; at = at->IsChild() ? LookUpWindow(at->parent) : nullptr)
        if (Dialogs().Find(at->hwnd)) return at->hwnd;
    return nullptr;
}

}  // namespace user
