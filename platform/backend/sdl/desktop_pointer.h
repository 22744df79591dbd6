// Where the pointer is on the desktop, for the times it is over no window of
// ours and so no motion tells us.
#pragma once

#include <SDL_video.h>

#include <optional>

namespace backend::sdl {

// The pointer's desktop position, asked of the X server that shows `window`.
// SDL's own global mouse state is refreshed only by XInput2 raw motion, which
// not every server sends (Xvfb with XTEST sends none), so it can keep the
// first position it ever saw. Nothing for a window not on X11.
std::optional<SDL_Point> QueryDesktopPointer(SDL_Window* window);

}  // namespace backend::sdl
