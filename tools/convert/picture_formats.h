// The picture formats the converter reads: how each is recognised by its
// first bytes, and the reader's size query and loader. Adding a format is
// adding one row to the table in picture_formats.cpp.
#pragma once

#include "platform/win16.h"

// How many bytes from the start of a file the content tests look at.
constexpr DWORD kPictureHeadBytes = 4096;

struct PictureFormat {
    const char* pszName;
    // TRUE when the first bytes of a file (`length` of them, fewer when the
    // file is shorter than kPictureHeadBytes) are this format's.
    bool (*IsFormat)(const BYTE* head, DWORD length);
    // The reader's size query and loader. Readers that offer a choice of
    // resolutions take the index from "-res" (0, 1 or 2); the others ignore it.
    BOOL (*GetFileSize)(LPCSTR path, SIZE* size, int resolution);
    HGLOBAL (*LoadFile)(LPCSTR path, int resolution);
};

// The first format whose content test accepts `head`, in table order, or null.
const PictureFormat* FindPictureFormat(const BYTE* head, DWORD length);
