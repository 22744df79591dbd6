// The PCX reader: run-length encoded pictures with 16 colors (four 1-bit
// planes) or 256 colors (one byte per pixel and a palette at the end of the
// file), turned into a packed DIB like the one the DIB reader builds.
//
// Each call keeps its working state to itself, so calls do not disturb one
// another.
#pragma once

#include <cstdint>

#include "picture/picture_reader.h"
#include "platform/win16.h"

// Stores the picture's width and height and returns TRUE when the file opens
// and holds a whole 128-byte header; returns FALSE and leaves `size` alone
// otherwise. Nothing but the four edges is looked at.
BOOL GetPcxFileSize(LPCSTR path, SIZE* size);

// Returns a new unlocked packed DIB (4 bits with 16 colors, or 8 bits with 256
// colors) owned by the caller, or 0 when the file cannot be read as such.
//
// `problem`, when given, receives None for a file read whole. Beside a block
// it can only be EndsInsideData: the data ended before the last row, whose
// rest repeats the last byte. Without a block it says why: NotAPicture (no
// PCX header), Unsupported (other depths, or wider than the reader's lines),
// Damaged (edges or line lengths that contradict each other, or a 256-color
// file without its palette), EndsInsideData (cut inside the header, or too
// short for its rows even at the longest runs), TooLarge, NotFound or
// CannotRead. Each of these is found before the block is allocated.
HGLOBAL LoadPcxFile(LPCSTR path, PictureProblem* problem = nullptr);

// Whether `dataBytes` of encoded data can decode to `decodedBytes` at all:
// two bytes stand for a run of at most 63. A file that cannot is refused
// before any memory is taken for its rows, whoever decodes it.
bool PcxDataCanHold(std::uint64_t dataBytes, std::uint64_t decodedBytes);

// The content test of the picture path: the maker's byte 10.
bool IsPcxContent(const BYTE* head, DWORD length);

// The PCX reader over a file's bytes: the picture with its size, or the size
// alone (the header's edges, also of a depth this reader refuses).
PictureRead ReadPcxPicture(CPictureInput& file, const PictureRequest& request);
