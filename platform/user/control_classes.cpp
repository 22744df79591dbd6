// The window classes of the controls dialog templates name, registered once a
// session when the first dialog is made.
#include "platform/user/dialog_internal.h"
#include "platform/user/listbox_internal.h"
#include "platform/user/resources.h"

namespace user {

namespace {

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

}  // namespace

void RegisterListControlClasses()
{
    // A list box hears double clicks, which open a folder or take a file.
    RegisterOnce("ListBox", ListBoxWndProc, IDC_ARROW, CS_DBLCLKS);
    RegisterOnce("ComboBox", ComboBoxWndProc, IDC_ARROW);
}

void RegisterControlClasses()
{
    RegisterOnce("Static", StaticWndProc, IDC_ARROW);
    RegisterOnce("Button", ButtonWndProc, IDC_ARROW);
    RegisterOnce("Edit", EditWndProc, IDC_IBEAM);
    RegisterListControlClasses();
}

}  // namespace user
