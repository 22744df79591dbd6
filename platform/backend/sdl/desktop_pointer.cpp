/*
 * Asks the X server for the pointer's place relative to the root window, through the connection
 * SDL holds for the given window. Builds without SDL's X11 driver give nothing.
 */
#include "platform/backend/sdl/desktop_pointer.h"

#include <SDL_syswm.h>

namespace backend::sdl {

std::optional<SDL_Point> QueryDesktopPointer(SDL_Window* window)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo fails unless the version is filled in beforehand.
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return std::nullopt;
    Display* display = info.info.x11.display;
    Window root = 0, child = 0;
    int x = 0, y = 0, windowX = 0, windowY = 0;
    unsigned buttons = 0;
    if (!XQueryPointer(display, DefaultRootWindow(display), &root, &child, &x, &y, &windowX, &windowY, &buttons))
        return std::nullopt;  // the pointer is on another screen of the display
    return SDL_Point{x, y};
#else
    (void)window;
    return std::nullopt;
#endif
}

}  // namespace backend::sdl
