// Window texts: SetWindowText and GetWindowText go through the window's own
// procedure (an edit field keeps its text itself); what a window does not
// handle, DefWindowProc keeps in the window's record.
#include <cstring>

#include "platform/user/internal.h"
#include "platform/user/window_record.h"
#include "platform/utf8.h"

namespace user {

std::size_t CopyTextToBuffer(std::string_view text, char* buffer, std::size_t bufferSize)
{
    if (!buffer || bufferSize == 0) return 0;
    const std::size_t length = utf8::FittingPrefix(text, bufferSize - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return length;
}

LRESULT StoreWindowText(HWND window, LPCSTR text)
{
    WindowRecord* record = LookUpWindow(window);
    if (!record) return FALSE;
    record->text = text ? text : "";
    return TRUE;
}

LRESULT CopyWindowText(HWND window, LPSTR buffer, WPARAM bufferSize)
{
    WindowRecord* record = LookUpWindow(window);
    if (!record) {
        if (buffer && bufferSize > 0) buffer[0] = '\0';
        return 0;
    }
    return static_cast<LRESULT>(CopyTextToBuffer(record->text, buffer, bufferSize));
}

LRESULT WindowTextLength(HWND window)
{
    WindowRecord* record = LookUpWindow(window);
    return record ? static_cast<LRESULT>(record->text.size()) : 0;
}

}  // namespace user

BOOL SetWindowText(HWND window, LPCSTR text)
{
    if (!IsWindow(window)) return FALSE;
    return SendMessage(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE : FALSE;
}

int GetWindowText(HWND window, LPSTR buffer, int bufferSize)
{
    if (!buffer || bufferSize <= 0) return 0;
    buffer[0] = '\0';
    if (!IsWindow(window)) return 0;
    LRESULT copied = SendMessage(window, WM_GETTEXT, static_cast<WPARAM>(bufferSize), reinterpret_cast<LPARAM>(buffer));
    // A procedure that answers with more than fits is not believed.
    if (copied < 0 || copied >= bufferSize) {
        buffer[bufferSize - 1] = '\0';
        copied = static_cast<LRESULT>(std::strlen(buffer));
    }
    return static_cast<int>(copied);
}

int GetWindowTextLength(HWND window)
{
    if (!IsWindow(window)) return 0;
    return static_cast<int>(SendMessage(window, WM_GETTEXTLENGTH, 0, 0));
}
