/*
 * Copies out the part of a path after its last slash, backslash or colon.
 */
#include <cstring>

#include "platform/commdlg/commdlg.h"

int GetFileTitle(LPCSTR fileName, LPSTR title, WORD titleSize)
{
    if (!fileName || !*fileName) return -1;
    const char* start = fileName;
    for (const char* p = fileName; *p; ++p)
        if (*p == '/' || *p == '\\' || *p == ':') start = p + 1;
    if (!*start) return -1;
    std::size_t length = std::strlen(start);
    // The terminator counts: "C:\a.txt" needs 6 bytes, so a titleSize of 5 returns 6.
    if (!title || titleSize < length + 1) return static_cast<int>(length + 1);
    std::memcpy(title, start, length + 1);
    return 0;
}
