// The GIF reader's working state: one set of variables for the whole program,
// shared by the reader's source files and by nothing else. One file is read
// at a time, so the reader is not reentrant.
#pragma once

#include "formats/gif_internal.h"
#include "platform/win16.h"

namespace gif_detail {

constexpr WORD kCodeLimit = 4096;  // codes are at most 12 bits wide
constexpr WORD kNoCode = kCodeLimit;
constexpr WORD kMaxCodeWidth = 12;
constexpr WORD kMaxMinCodeSize = 11;  // a clear code of 4096 would leave no room in the tables
constexpr int kSubBlockSize = 256;

// The LZW decoder. The tables are fixed in size and live as long as the
// program; each image sets them up anew.
struct GifDecoder {
    WORD nMinCodeSize;
    WORD nClearCode;
    WORD nEndCode;
    WORD nCodeWidth;
    WORD nCodeMask;
    WORD nNextCode;     // the entry the next new string gets
    WORD nOldCode;      // kNoCode at the start and after a clear code
    BYTE byFirstPixel;  // first pixel of the string decoded last

    WORD prefix[kCodeLimit];  // the entry's string without its last pixel; kNoCode for a root
    BYTE suffix[kCodeLimit];  // the entry's last pixel
    BYTE first[kCodeLimit];   // the entry's first pixel
    WORD length[kCodeLimit];  // pixels in the entry's string
    DWORD start[kCodeLimit];  // where the entry's string already stands in the pixel buffer
    DWORD dwOldStart;         // where the string of the old code was written
    BYTE stack[kCodeLimit];   // a string that does not fit the pixel buffer, last pixel at the bottom
    WORD nStackTop;

    BYTE* pOutput;     // where the next pixel goes
    BYTE* pOutputEnd;  // end of the pixel buffer; pixels beyond it are dropped
    BYTE subBlock[kSubBlockSize];
};

struct GifReaderState {
    HFILE hFile;
    WORD nValid;    // bytes the last refill put into the input buffer
    WORD nReadPos;  // next byte of the input buffer to hand out
    BYTE input[kGifInputBufferSize];

    BYTE* pPixels;   // the current image's pixel buffer, one byte per pixel
    DWORD cbPixels;  // its size in bytes

    GifDecoder lzw;
};

extern GifReaderState g_gif;

// Reads a fixed-size field; whatever the end of the file cuts off reads as 0.
void ReadGifField(void* destination, short count);

// Reads `count` red-green-blue entries of a GIF color table into the canvas's
// color entries 0, 1, ...; the canvas has room for 256.
void ReadGifColorTable(BYTE* canvas, WORD count);

}  // namespace gif_detail
