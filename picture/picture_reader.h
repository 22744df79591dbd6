// What every picture reader offers beside the size query and the loader the
// program's parts name: one operation over the file's bytes that gives the
// picture together with its size (or the size alone), and the record that
// lists a reader in the picture path's table (formats/picture_path.cpp).
#pragma once

#include <cstdint>

#include "picture/packed_dib.h"
#include "picture/picture_input.h"
#include "picture/picture_problem.h"
#include "platform/kernel/kernel.h"
#include "platform/win16.h"

// Where the image library's decoders come from (the installed one, or a
// test's); only the library reader looks inside.
struct ImageLibrary;
using ImageLibrarySource = const ImageLibrary& (*)();

struct PictureRequest {
    int photoCdResolution = 1;                     // which image of a Photo CD: 0, 1 or 2
    bool sizeOnly = false;                         // measure only: no block is made
    std::uint64_t blockLimit = kGlobalBlockLimit;  // the most bytes the picture's block may take
    ImageLibrarySource library = nullptr;          // for the library reader; null: the installed one
};

struct PictureRead {
    PackedDib dib = nullptr;                        // unlocked, owned by the caller; null when nothing can be shown
    PictureProblem problem = PictureProblem::None;  // why not, or what is missing from a picture read in part
    const char* format = "";                        // the format the file was read as; "" when none took it
    bool measured = false;                          // the header gave the size below
    LONG width = 0;                                 // the picture's full width and height
    LONG height = 0;
};

// The one operation of a reader.
using PictureOperation = PictureRead (*)(CPictureInput& input, const PictureRequest& request);

// A loader as the program's parts name it, over a reader's operation: the
// file read once, the picture (0 when there is none), and the problem where
// `problem` points.
PackedDib LoadPictureWith(LPCSTR path, PictureOperation read, const PictureRequest& request, PictureProblem* problem);

// The low 16 bits of a read's size, as SIZE holds them.
SIZE PictureSize16(const PictureRead& read);

// A size query as the program's parts name it, over a reader's operation
// asked for the size alone: the first `headLength` bytes of the file read,
// TRUE with the size where `size` points (when given), FALSE with `size`
// untouched when the reader measured nothing.
BOOL MeasurePictureWith(LPCSTR path, DWORD headLength, PictureOperation read, PictureRequest request, SIZE* size);

// A reader of the picture path: its name, a look at the first bytes that
// says whether the file may be its format, and the one operation. A reader
// marked `lastResort` is asked only when no reader before it knew the file
// well enough to say it is damaged, cut short or too large.
struct PictureReader {
    const char* name;
    bool (*sniff)(const BYTE* head, DWORD length);
    PictureOperation read;
    bool lastResort;
};

// A block of `bytes` bytes is within both the global block limit and the request's.
inline bool FitsBlockLimit(std::uint64_t bytes, const PictureRequest& request)
{
    return bytes <= kGlobalBlockLimit && bytes <= request.blockLimit;
}

// A read that gives nothing but a problem, with the size when it was measured.
inline PictureRead RefusedPicture(PictureProblem problem, const PictureRead& measured = {})
{
    PictureRead read = measured;
    read.dib = nullptr;
    read.problem = problem;
    return read;
}
