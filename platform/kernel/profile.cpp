// The platform's private-profile functions: a read looks the key up in the
// file as it is now (the profile read last while the file is unchanged), a
// write changes one key and saves the file in one piece.
#include "platform/kernel/profile.h"
#include "platform/kernel/profile_cache.h"

#include <cstring>
#include <string>

#include "platform/kernel/kernel.h"
#include "platform/utf8.h"

namespace {

std::optional<std::string> LookUp(LPCSTR section, LPCSTR key, LPCSTR fileName)
{
    if (!section || !key || !fileName) return std::nullopt;
    return kernel::ReadProfile(fileName).Value(section, key);
}

}  // namespace

UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR fileName)
{
    std::optional<std::string> value = LookUp(section, key, fileName);
    if (!value) return static_cast<UINT>(defaultValue);
    // As the platform reads it: blanks, an optional minus sign, then the
    // leading decimal digits; no digits at all give 0.
    const char* p = value->c_str();
    while (*p == ' ' || *p == '\t')
        ++p;
    bool negative = *p == '-';
    if (negative) ++p;
    DWORD number = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        number = number * 10 + static_cast<DWORD>(*p - '0');
    if (negative) number = 0u - number;
    return static_cast<UINT>(number & 0xFFFF);
}

int GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, int bufferSize,
                            LPCSTR fileName)
{
    if (!buffer || bufferSize <= 0) return 0;
    std::string value = LookUp(section, key, fileName).value_or(defaultValue ? defaultValue : "");
    // A value too long for the buffer is cut after its last whole character,
    // so a long path of umlauts stays valid UTF-8.
    std::size_t count = utf8::FittingPrefix(value, static_cast<std::size_t>(bufferSize - 1));
    std::memcpy(buffer, value.data(), count);
    buffer[count] = '\0';
    return static_cast<int>(count);
}

BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName)
{
    if (!section || !key || !value || !fileName || !*fileName) return FALSE;
    kernel::Profile profile(fileName);
    if (!profile.SetValue(section, key, value)) return FALSE;
    return profile.Save() == kernel::ProfileProblem::None ? TRUE : FALSE;
}
