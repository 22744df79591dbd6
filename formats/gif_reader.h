// The GIF reader: GIF87a and GIF89a files turned into a packed DIB of 1, 4 or
// 8 bits per pixel, the depth following the size of the file's global color
// table. Every image of the file is drawn onto one canvas of the logical
// screen's size; transparency, disposal and timing are not looked at.
//
// Each call keeps its working state to itself, so calls do not disturb one
// another.
#pragma once

#include "picture/picture_reader.h"
#include "platform/win16.h"

// Stores the logical screen's width and height (not an image's) and returns
// TRUE when the file opens and begins with "GIF87a" or "GIF89a"; returns FALSE
// and leaves `size` alone otherwise. The sizes are unsigned 16-bit values held
// in the signed fields of SIZE.
BOOL GetGifFileSize(LPCSTR path, SIZE* size);

// Returns a new unlocked packed DIB owned by the caller, or 0 when the file is
// not a GIF or the canvas cannot be allocated. Once the canvas exists it is
// returned whatever the rest of the file holds: a damaged image ends the
// reading and leaves what the earlier images drew.
//
// `problem`, when given, receives None for a file whose images were all
// decoded to their last pixel (parts off the canvas are cut away, and
// whatever follows the last whole image is not looked at), and otherwise
// why it was not: also beside a returned canvas, which is then Damaged (bad
// codes, an image without all its pixels, a block no GIF has before any
// whole image, no image at all), EndsInsideData (the file is cut short, or
// too short for the pixels it declares, told before anything is allocated),
// Unsupported (no colors, or a local table deeper than the canvas) or
// TooLarge.
HGLOBAL LoadGifFile(LPCSTR path, PictureProblem* problem = nullptr);

// The content test of the picture path: "GIF87a" or "GIF89a".
bool IsGifContent(const BYTE* head, DWORD length);

// The GIF reader over a file's bytes: the canvas with the logical screen's
// size, or that size alone.
PictureRead ReadGifPicture(CPictureInput& file, const PictureRequest& request);
