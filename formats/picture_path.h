// The one way a picture file becomes a packed DIB, for the saver and the
// converter alike. The file's content, not its name, picks the reader: the
// DIB reader first, then GIF, Photo CD and PCX, then the library for the
// BMP, PCX, PNG and JPEG files no reader of ours handles. Every path gives a
// packed DIB of 1, 2, 4 or 8 bits with a palette, or of 24 bits.
#pragma once

#include "dib/packed_dib.h"
#include "formats/library_picture.h"
#include "formats/picture_problem.h"
#include "platform/win16.h"

// The formats read, as a user knows them.
constexpr const char* kPictureFormatsRead = "BMP, GIF, PCX, Photo CD, PNG, JPEG";

// The Photo CD image a logo takes: 384 x 256 shows well on today's screens
// and still leaves a 640 x 480 screen room to bounce in; the largest image
// would fill most of such a screen, the smallest is a stamp on a large one.
constexpr int kLogoPhotoCdResolution = 1;

struct PictureRead {
    PackedDib dib = nullptr;                        // unlocked, owned by the caller; null when nothing can be shown
    PictureProblem problem = PictureProblem::None;  // why not, or what is missing from a picture read in part
    const char* format = "";                        // the format the file was read as; "" when none took it
};

// Reads the picture. A reader that hands out a picture read only in part
// (a DIB or GIF that ends early or is damaged) gives its block together with
// the problem; the caller decides whether to use it.
PictureRead ReadPictureFile(LPCSTR path, int photoCdResolution = kLogoPhotoCdResolution);
// The same with the picture library of `library` in place of the installed one.
PictureRead ReadPictureFile(LPCSTR path, int photoCdResolution, ImageLibrarySource library);

// TRUE with the size of the picture ReadPictureFile would give (the low 16
// bits of each side, in the signed fields of SIZE), from the file's header
// alone; FALSE, with `size` untouched, when no reader knows the file.
BOOL GetPictureFileSize(LPCSTR path, SIZE* size, int photoCdResolution = kLogoPhotoCdResolution);
