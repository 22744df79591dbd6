// The key symbols the platform has codes for.
#include "platform/backend/x11/key_symbols.h"

#include <X11/keysym.h>
// X.h names a constant CursorShape; the backend's struct of that name wins.
#undef CursorShape

#include "platform/backend/backend.h"
#include "platform/virtual_keys.h"

namespace backend::x11 {

namespace {

struct Named {
    KeySym symbol;
    WORD vk;
};

constexpr Named kNamedKeys[] = {
    {XK_BackSpace, VK_BACK}, {XK_Tab, VK_TAB},       {XK_ISO_Left_Tab, VK_TAB}, {XK_Return, VK_RETURN},
    {XK_KP_Enter, VK_RETURN}, {XK_Escape, VK_ESCAPE}, {XK_space, VK_SPACE},      {XK_Prior, VK_PRIOR},
    {XK_Next, VK_NEXT},       {XK_End, VK_END},       {XK_Home, VK_HOME},        {XK_Left, VK_LEFT},
    {XK_Up, VK_UP},           {XK_Right, VK_RIGHT},   {XK_Down, VK_DOWN},        {XK_Insert, VK_INSERT},
    {XK_Delete, VK_DELETE},   {XK_Shift_L, VK_SHIFT}, {XK_Shift_R, VK_SHIFT},    {XK_Control_L, VK_CONTROL},
    {XK_Control_R, VK_CONTROL}, {XK_Alt_L, VK_MENU},  {XK_Alt_R, VK_MENU},       {XK_Meta_L, VK_MENU},
    {XK_Meta_R, VK_MENU},
};

}  // namespace

WORD VirtualKeyFromKeysym(KeySym symbol)
{
    if (symbol >= XK_a && symbol <= XK_z) return static_cast<WORD>('A' + (symbol - XK_a));
    if (symbol >= XK_A && symbol <= XK_Z) return static_cast<WORD>(symbol);
    if (symbol >= XK_0 && symbol <= XK_9) return static_cast<WORD>(symbol);
    if (symbol >= XK_F1 && symbol <= XK_F12) return static_cast<WORD>(VK_F1 + (symbol - XK_F1));
    for (const Named& named : kNamedKeys)
        if (named.symbol == symbol) return named.vk;
    return 0;
}

unsigned ModifiersFromState(unsigned state)
{
    unsigned modifiers = 0;
    if (state & ShiftMask) modifiers |= kModShift;
    if (state & ControlMask) modifiers |= kModCtrl;
    if (state & Mod1Mask) modifiers |= kModAlt;
    return modifiers;
}

unsigned ModifierOfKeysym(KeySym symbol)
{
    switch (symbol) {
        case XK_Shift_L:
        case XK_Shift_R:
            return kModShift;
        case XK_Control_L:
        case XK_Control_R:
            return kModCtrl;
        case XK_Alt_L:
        case XK_Alt_R:
        case XK_Meta_L:
        case XK_Meta_R:
            return kModAlt;
        default:
            return 0;
    }
}

}  // namespace backend::x11
