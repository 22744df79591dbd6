// What a desktop learns of our windows only from the X server itself: that a
// window is a dialog of its owner, and the keyboard focus.
#pragma once

#include <SDL_video.h>

#include <span>

namespace backend::sdl {

// Before the window is first shown: a dialog window that is moved and
// closed but neither resized nor maximised. With an owner it is also
// transient for it, keeps out of the taskbar and the pager, and cannot be
// minimised on its own. No effect off X11.
void MarkAsDialog(SDL_Window* window, SDL_Window* owner);

// Gives the window the X keyboard focus, which no window manager may be there
// to give. Nothing for a window that is not shown.
void GiveKeyboardFocus(SDL_Window* window);

// Whether the keyboard types into one of our windows or into no window at
// all (as after the window that had it went), rather than into another
// program's, which the program has no business taking it from.
bool KeyboardIsOursOrNobodys(std::span<SDL_Window* const> ours);

}  // namespace backend::sdl
