// Pictures that no reader of ours handles, read through the libraries: PNG
// of every colour type through libpng, JPEG through libjpeg-turbo, and
// through SDL2_image what is left: BMP with the OS/2 core header or the 108-
// and 124-byte headers, top-down, RLE or bitfield BMP, PCX of other depths
// (24 bits in three planes). Each comes out as a packed DIB of 8 bits with a
// palette or of 24 bits; transparent parts are laid onto black. libpng and
// libjpeg-turbo are linked; SDL2_image is loaded at run time, only when a BMP
// or PCX picture gets as far as decoding (formats/image_library.h).
#pragma once

#include "picture/picture_reader.h"
#include "platform/win16.h"

enum class LibraryFormat { None, Bmp, Pcx, Png, Jpeg };

// The format the first bytes of a file (`length` of them) belong to, or None.
LibraryFormat FindLibraryFormat(const BYTE* head, DWORD length);

// The user's name of a format: "BMP", "PCX", "PNG", "JPEG".
const char* LibraryFormatName(LibraryFormat format);

// The content test of the picture path: the first bytes of a PNG, a JPEG, a
// BMP or a PCX.
bool IsLibraryContent(const BYTE* head, DWORD length);

// The library's reader over a file's bytes: the picture with its size, or
// the size alone. The size is checked against the block limits and against
// the most pixels the file can hold at its format's highest compression
// (deflate for PNG, a bit per block for JPEG, the runs and moves of a
// run-length BMP) before anything is decoded.
PictureRead ReadLibraryPicture(CPictureInput& input, const PictureRequest& request);
