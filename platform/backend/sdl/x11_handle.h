// The X display and window behind an SDL window, for what SDL does not say to
// the X server itself. Brings in Xlib: only for files that stay clear of the
// backend contract's names, which Xlib's macros would clash with.
#pragma once

#include <SDL_syswm.h>

#include <optional>

namespace backend::sdl {

struct X11Handle {
    Display* display = nullptr;
    Window window = 0;
};

// Nothing for a window that is not on X11.
inline std::optional<X11Handle> X11HandleOf(SDL_Window* window)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return std::nullopt;
    return X11Handle{info.info.x11.display, info.info.x11.window};
#else
    (void)window;
    return std::nullopt;
#endif
}

}  // namespace backend::sdl
