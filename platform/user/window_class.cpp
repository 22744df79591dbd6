// Window classes: registered once per name and kept for the whole run.
#include <deque>

#include "platform/kernel/kernel.h"
#include "platform/user/session_state.h"

namespace {

constexpr std::size_t kMaxClasses = 0x3FFF;

}  // namespace

namespace user {

namespace {

std::deque<ClassRecord>& Classes()
{
    return CurrentSession().classes;
}

}  // namespace

const ClassRecord* LookUpClass(LPCSTR name)
{
    if (!name) return nullptr;
    for (const ClassRecord& record : Classes())
        if (lstrcmpi(record.name.c_str(), name) == 0) return &record;
    return nullptr;
}

}  // namespace user

ATOM RegisterClass(const WNDCLASS* wndClass)
{
    if (!wndClass || !wndClass->lpszClassName || !wndClass->lpszClassName[0] || !wndClass->lpfnWndProc) return 0;
    if (user::LookUpClass(wndClass->lpszClassName)) return 0;
    std::deque<user::ClassRecord>& classes = user::Classes();
    if (classes.size() >= kMaxClasses) return 0;
    classes.push_back(user::ClassRecord{wndClass->lpszClassName, *wndClass});
    user::ClassRecord& added = classes.back();
    added.wc.lpszClassName = added.name.c_str();
    added.wc.lpszMenuName = nullptr;  // the program uses no menus
    // Atoms count from the bottom of the range the platform gives class atoms.
    return static_cast<ATOM>(0xC000 + classes.size() - 1);
}

BOOL GetClassInfo(HINSTANCE /*instance*/, LPCSTR className, WNDCLASS* wndClass)
{
    const user::ClassRecord* record = user::LookUpClass(className);
    if (!record || !wndClass) return FALSE;
    *wndClass = record->wc;
    return TRUE;
}
