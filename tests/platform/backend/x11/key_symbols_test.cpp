// X key symbols and state as the platform's keys and modifiers.
#include <gtest/gtest.h>
// After the test framework: Xlib's macros would rename its parts.
#include "platform/backend/x11/key_symbols.h"

#include <X11/keysym.h>

#undef CursorShape
#include "platform/backend/backend.h"
#include "platform/virtual_keys.h"

using backend::x11::ModifierOfKeysym;
using backend::x11::ModifiersFromState;
using backend::x11::VirtualKeyFromKeysym;

TEST(KeySymbolsTest, GivesThePlatformsVirtualKey)
{
    const struct {
        KeySym symbol;
        WORD vk;
    } cases[] = {
        {XK_a, 'A'},          {XK_Z, 'Z'},           {XK_0, '0'},        {XK_9, '9'},
        {XK_F1, VK_F1},       {XK_F12, VK_F12},      {XK_Escape, VK_ESCAPE}, {XK_Return, VK_RETURN},
        {XK_KP_Enter, VK_RETURN}, {XK_space, VK_SPACE}, {XK_Left, VK_LEFT}, {XK_Next, VK_NEXT},
        {XK_Shift_R, VK_SHIFT}, {XK_Control_L, VK_CONTROL}, {XK_Alt_L, VK_MENU},
        {XK_odiaeresis, 0},   {XK_Super_L, 0},       {NoSymbol, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VirtualKeyFromKeysym(c.symbol), c.vk) << "key symbol 0x" << std::hex << c.symbol;
}

TEST(KeySymbolsTest, ModifiersComeFromTheStateAndLockKeysDoNotCount)
{
    EXPECT_EQ(ModifiersFromState(0), 0u);
    EXPECT_EQ(ModifiersFromState(ShiftMask | LockMask | Mod2Mask), unsigned{backend::kModShift});
    EXPECT_EQ(ModifiersFromState(ControlMask | Mod1Mask), unsigned{backend::kModCtrl | backend::kModAlt});
    EXPECT_EQ(ModifierOfKeysym(XK_Shift_L), unsigned{backend::kModShift});
    EXPECT_EQ(ModifierOfKeysym(XK_Control_R), unsigned{backend::kModCtrl});
    EXPECT_EQ(ModifierOfKeysym(XK_Alt_R), unsigned{backend::kModAlt});
    EXPECT_EQ(ModifierOfKeysym(XK_a), 0u);
}
