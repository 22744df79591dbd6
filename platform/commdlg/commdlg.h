// COMMDLG: the file title helper (and, with the dialogs, the file-open dialog).
#pragma once

#include "platform/win16.h"

// Copies the file name without its directory into the buffer. Returns 0 on
// success, the buffer size needed when the buffer is too small, and -1 for a
// name that is not valid (empty, or ending in a separator).
int GetFileTitle(LPCSTR fileName, LPSTR title, WORD titleSize);
