// The one way a picture file becomes a packed DIB, for the saver and the
// converter alike. The file is opened and read once; its content, not its
// name, picks the reader, from one table in one order: the DIB reader, GIF,
// Photo CD, PCX, then the libraries for the BMP, PCX, PNG and JPEG files no
// reader of ours handles. Every path gives a packed DIB of 1, 2, 4 or 8 bits
// with a palette, or of 24 bits.
#pragma once

#include "formats/library_picture.h"
#include "picture/packed_dib.h"
#include "picture/picture_input.h"
#include "picture/picture_reader.h"
#include "platform/win16.h"

// The formats read, as a user knows them.
constexpr const char* kPictureFormatsRead = "BMP, GIF, PCX, Photo CD, PNG, JPEG";

// The Photo CD image a logo takes: 384 x 256 shows well on today's screens
// and still leaves a 640 x 480 screen room to bounce in; the largest image
// would fill most of such a screen, the smallest is a stamp on a large one.
constexpr int kLogoPhotoCdResolution = 1;

// Reads the picture of a file already read. A reader that hands out a
// picture read only in part (a GIF or PCX that ends early or is damaged)
// gives its block together with the problem; the caller decides whether to
// use it. The size is the picture's, or with no picture the size the first
// reader that knew the header measured. With `request.sizeOnly` nothing is
// decoded and the first reader that measures the file answers, whatever it
// would say of the rest.
// `library` null means the installed one.
PictureRead ReadPicture(const PictureBytes& file, const PictureRequest& request, ImageLibrarySource library = nullptr);

// Opens and reads the file once, then reads the picture from its bytes.
PictureRead ReadPictureFile(LPCSTR path, int photoCdResolution = kLogoPhotoCdResolution);
// The same with the picture library of `library` in place of the installed one.
PictureRead ReadPictureFile(LPCSTR path, int photoCdResolution, ImageLibrarySource library);

// TRUE with the size of the picture ReadPictureFile would give (the low 16
// bits of each side, in the signed fields of SIZE), from the file's headers
// alone; FALSE, with `size` untouched, when no reader knows the file.
BOOL GetPictureFileSize(LPCSTR path, SIZE* size, int photoCdResolution = kLogoPhotoCdResolution);
