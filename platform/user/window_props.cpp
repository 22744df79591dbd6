// A window's properties, kept in its record.
#include <string>

#include "platform/user/window_record.h"

namespace user {

namespace {

// Property names are atoms on the platform, which ignore the case of ASCII letters.
std::string KeyOf(LPCSTR name)
{
    std::string key = name;
    for (char& c : key)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return key;
}

}  // namespace

}  // namespace user

BOOL SetProp(HWND window, LPCSTR name, HANDLE data)
{
    user::WindowRecord* record = user::LookUpWindow(window);
    if (!record || !name) return FALSE;
    record->properties[user::KeyOf(name)] = data;
    return TRUE;
}

HANDLE GetProp(HWND window, LPCSTR name)
{
    const user::WindowRecord* record = user::LookUpWindow(window);
    if (!record || !name) return nullptr;
    const auto found = record->properties.find(user::KeyOf(name));
    return found == record->properties.end() ? nullptr : found->second;
}

HANDLE RemoveProp(HWND window, LPCSTR name)
{
    user::WindowRecord* record = user::LookUpWindow(window);
    if (!record || !name) return nullptr;
    const auto found = record->properties.find(user::KeyOf(name));
    if (found == record->properties.end()) return nullptr;
    HANDLE data = found->second;
    record->properties.erase(found);
    return data;
}
