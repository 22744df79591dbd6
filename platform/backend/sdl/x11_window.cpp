// Dialog hints and the keyboard focus, told to the X server directly.
#include "platform/backend/sdl/x11_window.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/backend/sdl/x11_handle.h"

namespace backend::sdl {

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

Atom AtomNamed(Display* display, const char* name)
{
    return XInternAtom(display, name, False);
}

void SetAtoms(const X11Handle& x, const char* property, const std::vector<Atom>& atoms)
{
    XChangeProperty(x.display, x.window, AtomNamed(x.display, property), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(atoms.data()), static_cast<int>(atoms.size()));
}

// The states SDL has put on the window already stay.
std::vector<Atom> NetWmStates(const X11Handle& x)
{
    std::vector<Atom> states;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(x.display, x.window, AtomNamed(x.display, "_NET_WM_STATE"), 0, 64, False, XA_ATOM, &type,
                           &format, &count, &after, &data) == Success &&
        data && format == 32) {
        const Atom* atoms = reinterpret_cast<const Atom*>(data);
        states.assign(atoms, atoms + count);
    }
    if (data) XFree(data);
    return states;
}

void AddState(std::vector<Atom>& states, Atom state)
{
    if (std::find(states.begin(), states.end(), state) == states.end()) states.push_back(state);
}

// The Motif hints every window manager reads: which functions and which
// decorations the window offers. A dialog is moved and closed, never
// resized or maximised; only one of its own (no owner to go with) can be
// minimised.
void OfferDialogFunctions(const X11Handle& x, bool minimisable)
{
    constexpr long kFunctionsAndDecorations = 1 | 2;
    constexpr long kFunctionMove = 4, kFunctionMinimise = 8, kFunctionClose = 32;
    constexpr long kDecorBorder = 2, kDecorTitle = 8, kDecorMenu = 16, kDecorMinimise = 32;
    long functions = kFunctionMove | kFunctionClose | (minimisable ? kFunctionMinimise : 0);
    long decorations = kDecorBorder | kDecorTitle | kDecorMenu | (minimisable ? kDecorMinimise : 0);
    long hints[5] = {kFunctionsAndDecorations, functions, decorations, 0, 0};
    Atom motif = AtomNamed(x.display, "_MOTIF_WM_HINTS");
    XChangeProperty(x.display, x.window, motif, motif, 32, PropModeReplace, reinterpret_cast<unsigned char*>(hints), 5);
}

}  // namespace

void MarkAsDialog(SDL_Window* window, SDL_Window* owner)
{
    std::optional<X11Handle> x = X11HandleOf(window);
    if (!x) return;
    SetAtoms(*x, "_NET_WM_WINDOW_TYPE", {AtomNamed(x->display, "_NET_WM_WINDOW_TYPE_DIALOG")});
    if (std::optional<X11Handle> o = X11HandleOf(owner)) {
        XSetTransientForHint(x->display, x->window, o->window);
        std::vector<Atom> states = NetWmStates(*x);
        AddState(states, AtomNamed(x->display, "_NET_WM_STATE_SKIP_TASKBAR"));
        AddState(states, AtomNamed(x->display, "_NET_WM_STATE_SKIP_PAGER"));
        SetAtoms(*x, "_NET_WM_STATE", states);
    }
    OfferDialogFunctions(*x, !owner);
    XFlush(x->display);
}

void GiveKeyboardFocus(SDL_Window* window)
{
    std::optional<X11Handle> x = X11HandleOf(window);
    if (!x || !(SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN)) return;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(x->display, x->window, &attributes) || attributes.map_state != IsViewable) return;
    // Back to the root when this one goes, so the keyboard is never dead
    // until the next window of ours takes it.
    XSetInputFocus(x->display, x->window, RevertToPointerRoot, CurrentTime);
    XFlush(x->display);
}

bool KeyboardIsOursOrNobodys(std::span<SDL_Window* const> ours)
{
    if (ours.empty()) return false;
    std::optional<X11Handle> any = X11HandleOf(ours.front());
    if (!any) return false;
    ::Window focus = None;
    int revert = 0;
    XGetInputFocus(any->display, &focus, &revert);
    if (focus == None || focus == PointerRoot) return true;
    return std::any_of(ours.begin(), ours.end(), [focus](SDL_Window* window) {
        std::optional<X11Handle> x = X11HandleOf(window);
        return x && x->window == focus;
    });
}

#else

void MarkAsDialog(SDL_Window*, SDL_Window*) {}
void GiveKeyboardFocus(SDL_Window*) {}
bool KeyboardIsOursOrNobodys(std::span<SDL_Window* const>)
{
    return false;
}

#endif

}  // namespace backend::sdl
