// The PCX reader: run-length encoded pictures with 16 colors (four 1-bit
// planes) or 256 colors (one byte per pixel and a palette at the end of the
// file), turned into a packed DIB like the one the DIB reader builds.
//
// The reader keeps its working state in static storage: one size query or
// load at a time.
#pragma once

#include "platform/win16.h"

// Stores the picture's width and height and returns TRUE when the file opens
// and holds a whole 128-byte header; returns FALSE and leaves `size` alone
// otherwise. Nothing but the four edges is looked at.
BOOL GetPcxFileSize(LPCSTR path, SIZE* size);

// Returns a new unlocked packed DIB (4 bits with 16 colors, or 8 bits with 256
// colors) owned by the caller, or 0 when the file cannot be read as such.
HGLOBAL LoadPcxFile(LPCSTR path);
