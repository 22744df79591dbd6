// The routines the GIF reader is built from, shared by its source files. The
// byte source is also driven directly by the reader's tests.
#pragma once

#include "platform/win16.h"

// ---- Byte source (gif_input.cpp) -------------------------------------------

// All of the reader's file input goes through one 8192-byte buffer.
constexpr WORD kGifInputBufferSize = 8192;

// Forgets whatever the buffer holds; the next request reads the file anew.
void ResetGifInput();

// Copies the next `count` bytes of `file` to `destination`. Returns `count`
// when all arrived, the number copied so far when the file ended first, and
// -1 when a read failed; the bytes copied before the end or the failure stay
// in `destination`. A count of 0 or less copies nothing and returns 0.
short ReadGifBytes(HFILE file, void* destination, short count);

// ---- Container and images (gif_file.cpp, gif_image.cpp) ----------------------

// Reads past one extension of the open file; its introducer has been read.
void SkipGifExtension();

// Handles one image descriptor of the open file (its introducer has been
// read) on the locked canvas `canvas`. FALSE ends the walk over the blocks.
BOOL ReadGifImage(BYTE* canvas);

// ---- Decoding and row storage (gif_lzw.cpp, gif_row.cpp) ---------------------

// Decodes the image data that follows into the current pixel buffer. TRUE
// when the data ended with an end code, or without one after exactly
// width x height pixels.
BOOL DecodeGifLzw(WORD width, WORD height);

// Handles one code other than the end code; FALSE for an invalid one.
BOOL ExpandGifCode(WORD code);

// Packs `count` pixels of decoded row `row` of an image `width` pixels wide
// into the canvas bytes at `destination`, at 8, 4 or 1 bits per pixel. Other
// bit counts store nothing.
void StoreGifRow(BYTE* destination, WORD row, WORD width, WORD count, WORD bitCount);
