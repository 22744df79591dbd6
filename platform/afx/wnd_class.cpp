// AfxRegisterWndClass: one class per set of attributes, named after them.
#include <cstdio>
#include <deque>
#include <string>

#include "platform/afx/winapp.h"
#include "platform/afx/wnd.h"

LPCSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon)
{
    // The names handed out stay at their addresses for the whole run.
    static std::deque<std::string> s_names;
    char name[128];
    std::snprintf(name, sizeof name, "Afx:%p:%x:%p:%p:%p", static_cast<void*>(AfxGetInstanceHandle()),
                  static_cast<unsigned>(nClassStyle), static_cast<void*>(hCursor), static_cast<void*>(hbrBackground),
                  static_cast<void*>(hIcon));
    const std::string* known = nullptr;
    for (const std::string& seen : s_names)
        if (seen == name) known = &seen;

    // A class lives as long as the USER session it was registered in, so a
    // name handed out before is registered again in a later session.
    WNDCLASS wndClass{};
    wndClass.style = nClassStyle;
    wndClass.lpfnWndProc = AfxWndProc;
    wndClass.hInstance = AfxGetInstanceHandle();
    wndClass.hIcon = hIcon;
    wndClass.hCursor = hCursor;
    wndClass.hbrBackground = hbrBackground;
    wndClass.lpszClassName = name;
    WNDCLASS existing;
    if (!::GetClassInfo(wndClass.hInstance, name, &existing) && !::RegisterClass(&wndClass)) return nullptr;
    if (known) return known->c_str();
    s_names.push_back(name);
    return s_names.back().c_str();
}
