// Turning what the libraries decode into packed DIBs.
#pragma once

#include "formats/image_library.h"
#include "formats/png_decode.h"
#include "platform/win16.h"

// A 24-bit packed DIB of RGBA pixels, each laid onto black; 0 when the
// block cannot be had.
HGLOBAL RgbaToDib(const RgbaPicture& rgba);

// A packed DIB of the library's picture: 8 bits with its palette when it has
// one (the colour key's entry black), else 24 bits; 0 when the block cannot be
// had. `library` is the one that made the surface.
HGLOBAL SurfaceToDib(const ImageLibrary& library, SDL_Surface* surface);
