// X key symbols and modifier state as the platform's virtual keys and
// modifiers.
#pragma once

#include <X11/X.h>

#include "platform/win16.h"

namespace backend::x11 {

// The virtual key of an unshifted key symbol; 0 for a key the platform
// names no code for.
WORD VirtualKeyFromKeysym(KeySym symbol);

// The modifiers an X state mask holds.
unsigned ModifiersFromState(unsigned state);

// The modifier bit a key symbol is itself; 0 for any other key.
unsigned ModifierOfKeysym(KeySym symbol);

}  // namespace backend::x11
