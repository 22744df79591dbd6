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
// converting to the target's pixel format, and returns what the window has
// to show again: each rectangle clipped to both surfaces and, where the
// target holds 32-bit RGB, narrowed to the part whose pixels changed. A
// paint may report all it was allowed to draw while it drew a little of it;
// the display is sent only the difference.
std::vector<SDL_Rect> CopyDamage(SDL_Surface* source, SDL_Surface* target, std::span<const RECT> damage);

// The smallest rectangle inside `rect` that holds every pixel in which a
// 32-bit RGB target differs from the source; empty (w 0) when none does.
// `rect` itself for a target of any other format.
SDL_Rect ChangedPart(SDL_Surface* source, SDL_Surface* target, const SDL_Rect& rect);

// Makes target a copy of source; where target is larger, or there is no
// source, it is black.
// Returns the whole target as the one rectangle to show.
std::vector<SDL_Rect> CopyAll(SDL_Surface* source, SDL_Surface* target);

}  // namespace backend::sdl
