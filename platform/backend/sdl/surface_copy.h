// Copying a top-level's pixels into its window's surface.
#pragma once

#include <SDL_surface.h>

#include <span>
#include <vector>

#include "platform/backend/backend.h"

namespace backend::sdl {

// An SDL surface over USER's pixel buffer, without a copy: the buffer stays
// at its address for the life of the top-level. Null when SDL refuses it.
SDL_Surface* WrapPixels(const PixelBuffer& pixels);

// An SDL surface over the part of USER's buffer that the rectangle covers
// (in the buffer's pixels), rows as long as the buffer's. Null when the part
// lies wholly outside the buffer.
SDL_Surface* WrapPixelPart(const PixelBuffer& pixels, const SDL_Rect& part);

// Copies the damaged rectangles (client coordinates) from source to target,
// converting to the target's pixel format and showing each source pixel as
// scale x scale target pixels, and returns what the window has to show
// again (target pixels): each rectangle clipped to both surfaces. USER
// reports only what drawing wrote, so nothing is compared: the copy is the
// whole cost.
std::vector<SDL_Rect> CopyDamage(SDL_Surface* source, SDL_Surface* target, std::span<const RECT> damage,
                                 int scale = 1);

// Makes target a copy of source, magnified as above; where target is
// larger, or there is no source, it is black.
// Returns the whole target as the one rectangle to show.
std::vector<SDL_Rect> CopyAll(SDL_Surface* source, SDL_Surface* target, int scale = 1);

}  // namespace backend::sdl
