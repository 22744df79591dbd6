// Modal dialogs: the nested message loop that runs while a dialog is up, with
// its owner disabled (a disabled window takes no input), and EndDialog.
#include "platform/user/dialog_internal.h"
#include "platform/user/internal.h"
#include "platform/user/resources.h"
#include "platform/user/window_record.h"

namespace user {

namespace {

bool IsRunning(HWND dialog)
{
    const DialogState* state = FindDialog(dialog);
    return state && !state->bEnded;
}

HWND TopLevelWindowOf(HWND window)
{
    WindowRecord* top = TopLevelOf(LookUpWindow(window));
    return top ? top->hwnd : nullptr;
}

}  // namespace

int RunModalDialog(HWND dialog, HWND owner)
{
    owner = TopLevelWindowOf(owner);
    const bool disabledOwner = owner && owner != dialog && !EnableWindow(owner, FALSE);
    int result = IDCANCEL;
    MSG msg;
    while (IsRunning(dialog)) {
        if (!GetMessage(&msg, nullptr, 0, 0)) {
            // The program is ending: the loops around this one hear it too.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (!IsDialogMessage(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    if (const DialogState* state = FindDialog(dialog); state && state->bEnded) result = state->nResult;

    // The owner takes its input and the activation back before the dialog goes,
    // so the focus returns to the control that had it.
    if (disabledOwner && IsWindow(owner)) EnableWindow(owner, TRUE);
    if (owner && IsWindow(owner)) ActivateWindow(owner);
    if (IsWindow(dialog)) DestroyWindow(dialog);
    return result;
}

}  // namespace user

int DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC dialogProc, LPARAM param)
{
    const DialogTemplate* dialogTemplate = FindDialogTemplate(templateName);
    if (!dialogTemplate) return -1;
    return DialogBoxIndirectParam(instance, dialogTemplate, owner, dialogProc, param);
}

int DialogBoxIndirectParam(HINSTANCE instance, const DialogTemplate* dialogTemplate, HWND owner, DLGPROC dialogProc,
                           LPARAM param)
{
    if (!dialogTemplate || !user::CurrentBackend()) return -1;
    if (owner && !IsWindow(owner)) owner = nullptr;
    HWND dialog = user::CreateDialogWindow(user::LayOutTemplate(*dialogTemplate, owner, instance), dialogProc, param);
    if (!dialog) return -1;
    return user::RunModalDialog(dialog, owner);
}

BOOL EndDialog(HWND dialog, int result)
{
    user::DialogState* state = user::FindDialog(dialog);
    if (!state) return FALSE;
    state->bEnded = true;
    state->nResult = result;
    return TRUE;
}
