// The window classes of the list box and the drop-down list.
#include "platform/user/listbox_internal.h"
#include "platform/user/resources.h"

namespace user {

namespace {

void RegisterOnce(LPCSTR name, WNDPROC proc, UINT style)
{
    WNDCLASS known;
    if (GetClassInfo(nullptr, name, &known)) return;
    WNDCLASS wndClass{};
    wndClass.style = style;
    wndClass.lpfnWndProc = proc;
    wndClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wndClass.lpszClassName = name;
    RegisterClass(&wndClass);
}

}  // namespace

void RegisterListControlClasses()
{
    // A list box hears double clicks, which open a folder or take a file.
    RegisterOnce("ListBox", ListBoxWndProc, CS_DBLCLKS);
    RegisterOnce("ComboBox", ComboBoxWndProc, 0);
}

}  // namespace user
