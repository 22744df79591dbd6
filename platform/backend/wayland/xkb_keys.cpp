// Keys through xkb, whose key symbols are X's: the X backends' table names them.
#include "platform/backend/wayland/xkb_keys.h"

#include "platform/backend/x11/key_symbols.h"

namespace backend::wayland {

namespace {

unsigned ModifiersHeld(xkb_state* state)
{
    unsigned modifiers = 0;
    if (xkb_state_mod_name_is_active(state, XKB_MOD_NAME_SHIFT, XKB_STATE_MODS_EFFECTIVE) > 0) modifiers |= kModShift;
    if (xkb_state_mod_name_is_active(state, XKB_MOD_NAME_CTRL, XKB_STATE_MODS_EFFECTIVE) > 0) modifiers |= kModCtrl;
    if (xkb_state_mod_name_is_active(state, XKB_MOD_NAME_ALT, XKB_STATE_MODS_EFFECTIVE) > 0) modifiers |= kModAlt;
    return modifiers;
}

}  // namespace

Event KeyEventOf(xkb_state* state, xkb_keycode_t code, bool down)
{
    xkb_keymap* keymap = xkb_state_get_keymap(state);
    const xkb_layout_index_t layout = xkb_state_key_get_layout(state, code);
    const xkb_keysym_t* symbols = nullptr;
    const int count =
        xkb_keymap_key_get_syms_by_level(keymap, code, layout == XKB_LAYOUT_INVALID ? 0 : layout, 0, &symbols);
    const KeySym symbol = count > 0 ? symbols[0] : NoSymbol;
    Event event;
    event.kind = EventKind::Key;
    event.vk = x11::VirtualKeyFromKeysym(symbol);
    event.bDown = down;
    const unsigned own = x11::ModifierOfKeysym(symbol);
    event.modifiers = down ? ModifiersHeld(state) | own : ModifiersHeld(state) & ~own;
    return event;
}

}  // namespace backend::wayland
