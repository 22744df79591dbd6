// A key of the seat's keyboard as the backend's key event, through the
// keymap the compositor sent.
#pragma once

#include <xkbcommon/xkbcommon.h>

#include "platform/backend/backend.h"

namespace backend::wayland {

// The Key event for the key (xkb's code, 8 past the kernel's) going down or
// up, read in the state before it: the key's unshifted symbol as the virtual
// key, the modifiers held, and the key itself among them when it is a
// modifier going down (no longer when going up), as the X backends report it.
Event KeyEventOf(xkb_state* state, xkb_keycode_t code, bool down);

}  // namespace backend::wayland
