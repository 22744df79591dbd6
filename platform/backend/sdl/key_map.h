// SDL's keyboard codes in the platform's terms: the virtual key of a key and
// the modifier bits of the keys held with it.
#pragma once

#include <SDL_keyboard.h>

#include <string_view>

#include "platform/win16.h"

namespace backend::sdl {

// The code reported for a key the platform has no code of its own for, so
// that "any key" still reaches the program as a key.
constexpr WORD kVkOtherKey = 0xFF;

// The virtual key of an SDL key code. Letters follow the keyboard layout, as
// the key's label does; the keypad's digits and Enter count as the main ones.
WORD VirtualKeyFromSdl(SDL_Keycode key);

// kModShift, kModCtrl and kModAlt for SDL's modifier state.
unsigned ModifiersFromSdl(Uint16 modifiers);

// Whether the text is the one character the key shows, in either case: what
// Alt with the key types. Another character (an "@" from the Q key) was
// composed by AltGr, which many layouts report as the right Alt key.
bool IsKeysOwnCharacter(std::string_view text, SDL_Keycode key);

// The modifier bit a key itself stands for (0 for any other key), so a
// modifier's own press can be counted in before SDL's state shows it.
unsigned ModifierOfKey(SDL_Keycode key);

}  // namespace backend::sdl
