// The Photo CD reader: one of the three images of an image pack file
// (resolution 0: 192 x 128, 1: 384 x 256, 2: 768 x 512) as a 24-bit packed
// DIB, turned a quarter turn anticlockwise when the file's orientation byte
// asks for it.
//
// Each call keeps its working state to itself, so calls do not disturb one
// another.
#pragma once

#include "picture/picture_reader.h"
#include "platform/win16.h"

// TRUE when the file opens and carries the image pack signature.
BOOL IsPcdFile(LPCSTR path);

// Stores the width and height of the image of that resolution, turned when
// the file says so, and returns TRUE; returns FALSE and leaves `size` alone
// for a resolution other than 0, 1 and 2 or a file that is not an image pack.
BOOL GetPcdFileSize(LPCSTR path, SIZE* size, int resolution);

// Returns a new unlocked 24-bit packed DIB owned by the caller, or 0.
//
// `problem`, when given, receives None with a block, and otherwise why there
// is none: NotAPicture (no image pack signature), EndsInsideData (the file
// ends before the orientation byte or inside the image), Unsupported (a
// resolution other than 0, 1 and 2), TooLarge, NotFound or CannotRead.
HGLOBAL LoadPcdFile(LPCSTR path, int resolution, PictureProblem* problem = nullptr);

// The content test of the picture path: the image pack signature at 2,048.
bool IsPcdContent(const BYTE* head, DWORD length);

// The Photo CD reader over a file's bytes: the image of the request's
// resolution with its size, or the size alone.
PictureRead ReadPcdPicture(CPictureInput& file, const PictureRequest& request);
