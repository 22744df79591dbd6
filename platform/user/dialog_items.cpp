// The controls of a dialog by their ids.
#include "platform/user/dialog_internal.h"
#include "platform/user/window_record.h"

// Controls are found by scanning the dialog's direct children for a 16-bit id, and the first match
// wins. The message and text functions build on that lookup and turn a missing control into a zero
// result or no action.
HWND GetDlgItem(HWND dialog, int id)
{
    const user::WindowRecord* record = user::LookUpWindow(dialog);
    if (!record) return nullptr;
    // Stored ids are 16-bit, so -1 has to become 0xFFFF to match.
    const WORD wanted = static_cast<WORD>(id);
    for (HWND child : record->children) {
        const user::WindowRecord* control = user::LookUpWindow(child);
        if (control && control->id == wanted) return child;
    }
    return nullptr;
}

int GetDlgCtrlID(HWND window)
{
    const user::WindowRecord* record = user::LookUpWindow(window);
    // Ids are 16-bit: the -1 of controls nobody addresses reads back as -1.
    return record && record->IsChild() ? static_cast<std::int16_t>(record->id) : 0;
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND control = GetDlgItem(dialog, id);
    return control ? SendMessage(control, message, wParam, lParam) : 0;
}

void SetDlgItemText(HWND dialog, int id, LPCSTR text)
{
    if (HWND control = GetDlgItem(dialog, id)) SetWindowText(control, text);
}

int GetDlgItemText(HWND dialog, int id, LPSTR buffer, int bufferSize)
{
    HWND control = GetDlgItem(dialog, id);
    if (!control) {
        // The caller gets an empty string instead of the buffer's old contents.
        if (buffer && bufferSize > 0) buffer[0] = '\0';
        return 0;
    }
    return GetWindowText(control, buffer, bufferSize);
}
