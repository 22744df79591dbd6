// The window classes of the controls dialog templates name.
#include "platform/user/dialog_internal.h"
#include "platform/user/listbox_internal.h"
#include "platform/user/resources.h"

namespace user {

namespace {

void RegisterOnce(LPCSTR name, WNDPROC proc, LPCSTR cursor)
{
    WNDCLASS known;
    if (GetClassInfo(nullptr, name, &known)) return;
    WNDCLASS wndClass{};
    wndClass.lpfnWndProc = proc;
    wndClass.hCursor = LoadCursor(nullptr, cursor);
    wndClass.lpszClassName = name;
    RegisterClass(&wndClass);
}

}  // namespace

void RegisterControlClasses()
{
    RegisterOnce("Static", StaticWndProc, IDC_ARROW);
    RegisterOnce("Button", ButtonWndProc, IDC_ARROW);
    RegisterOnce("Edit", EditWndProc, IDC_IBEAM);
    RegisterListControlClasses();
}

}  // namespace user
