// Resource access: strings, cursors, icons and dialog templates of the
// program's module (the table the session started with), and the platform's
// stock cursors.
#pragma once

#include "platform/user/resource_types.h"
#include "platform/win16.h"

// The stock cursors, loaded with a null instance.
#define IDC_ARROW MAKEINTRESOURCE(32512)
#define IDC_IBEAM MAKEINTRESOURCE(32513)
#define IDC_WAIT MAKEINTRESOURCE(32514)

// The instance handle of the program's own module: the one that names its
// resources. The entry code stores it in the application object.
HINSTANCE GetProgramInstance();

// Copies string `id` into buffer, at most bufferSize - 1 bytes and never a
// part of a character, terminated; returns the bytes copied, 0 when the string
// does not exist (or is empty). A null instance means the program.
int LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int bufferSize);

// The whole text of string `id`, or null when it does not exist.
LPCSTR FindStringResource(UINT id);

// The program's cursor or icon named by MAKEINTRESOURCE(id) with the program's
// instance; a null instance selects the stock cursors (IDC_ARROW, IDC_IBEAM,
// IDC_WAIT). Null when there is no such resource. The handles stay valid for
// the whole run and need no release.
HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name);
HICON LoadIcon(HINSTANCE instance, LPCSTR name);

// The image behind a handle from LoadCursor or LoadIcon; null for any other
// value.
const CursorImage* GetCursorImage(HCURSOR cursor);
const IconImage* GetIconImage(HICON icon);

// The dialog template named by MAKEINTRESOURCE(id); null when there is none.
const DialogTemplate* FindDialogTemplate(LPCSTR name);
