// COMMDLG: the common dialogs this program uses. The file-open dialog with
// its request record and flags, and the helper that takes a path's file name.
#pragma once

#include "platform/win16.h"

// OPENFILENAME flags.
constexpr DWORD OFN_READONLY = 0x00000001;         // out: the read-only box was ticked
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;  // a save dialog asks before replacing a file
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;     // no read-only box
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;      // the current directory is left where it was
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;

// The request a caller fills in. lpstrFilter is a list of description and
// pattern pairs, each text ending in a terminator and the list in an empty
// text; nFilterIndex counts the pairs from 1. lpstrFile holds the initial
// name and receives the chosen full path, nMaxFile bytes with the
// terminator. An empty (or null) default extension appends nothing to a
// name typed without one.
struct OPENFILENAME {
    DWORD lStructSize;  // sizeof(OPENFILENAME)
    HWND hwndOwner;     // disabled while the dialog runs; may be null
    HINSTANCE hInstance;
    LPCSTR lpstrFilter;
    LPSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex;
    LPSTR lpstrFile;
    DWORD nMaxFile;
    LPSTR lpstrFileTitle;  // receives the chosen name without its directory; may be null
    DWORD nMaxFileTitle;
    LPCSTR lpstrInitialDir;
    LPCSTR lpstrTitle;  // null: "Öffnen"
    DWORD Flags;
    WORD nFileOffset;     // out: where the name starts in lpstrFile
    WORD nFileExtension;  // out: where its extension starts
    LPCSTR lpstrDefExt;
};
using LPOPENFILENAME = OPENFILENAME*;

// Runs the file-open dialog, modal over hwndOwner, with lpstrTitle as its
// caption (null or empty: "Öffnen"). It starts in the folder of the initial
// name in lpstrFile when that folder exists (the name part goes into the
// name field), else in lpstrInitialDir, else in the current folder; an
// initial name with '*' or '?' filters the list instead. '/' is the only
// separator: a '\' is part of a name.
//
// TRUE when the user chose a file: lpstrFile then holds its absolute path
// (nFileOffset where its name starts, nFileExtension where the name's
// extension starts: the terminator's offset for a name without a dot, 0 for
// one that ends in a dot) and
// lpstrFileTitle, when given, the name alone. A name that does not exist is
// taken unless OFN_FILEMUSTEXIST is set (OFN_PATHMUSTEXIST asks only for its
// folder); a path that does not fit nMaxFile (or a name that does not fit
// nMaxFileTitle) is refused with a message while the dialog stays open.
// Unless OFN_NOCHANGEDIR is set, the current folder becomes the chosen
// file's folder. FALSE when the dialog was cancelled or the request is not
// valid; the caller's buffers are then as they were.
BOOL GetOpenFileName(LPOPENFILENAME lpofn);

// Copies the file name without its directory into the buffer. Returns 0 on
// success, the buffer size needed when the buffer is too small, and -1 for a
// name that is not valid (empty, or ending in a separator).
int GetFileTitle(LPCSTR fileName, LPSTR title, WORD titleSize);
