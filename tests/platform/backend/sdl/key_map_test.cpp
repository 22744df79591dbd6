/*
 * Checks how SDL's key codes, modifier masks and typed text become the virtual keys and modifier
 * bits the backend reports. One table drives the key translation, including the fallback code for
 * keys without a counterpart. Modifiers are tested both as a held mask and as the single key being
 * pressed, and the two must agree on the bits. A last table decides whether a text is just what
 * its key types by itself.
 */
#include "platform/backend/sdl/key_map.h"

#include <gtest/gtest.h>

#include <ostream>

#include "platform/backend/backend.h"
#include "platform/virtual_keys.h"

namespace {

using backend::sdl::IsKeysOwnCharacter;
using backend::sdl::kVkOtherKey;
using backend::sdl::ModifierOfKey;
using backend::sdl::ModifiersFromSdl;
using backend::sdl::VirtualKeyFromSdl;

struct KeyCase {
    SDL_Keycode key;
    WORD vk;
};

// A failing case reads like "A -> 0x41", the key's SDL name and the expected code in hex.
void PrintTo(const KeyCase& c, std::ostream* os)
{
    *os << SDL_GetKeyName(c.key) << " -> 0x" << std::hex << c.vk;
}

class KeyMapTest : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyMapTest, GivesThePlatformsVirtualKey)
{
    EXPECT_EQ(VirtualKeyFromSdl(GetParam().key), GetParam().vk);
}

// SDL names letter keys by their lower case, so SDLK_a (0x61) has to come out as 'A' (0x41).
// Keypad digits share the codes of the main digits, and left and right modifiers fold into one
// code. F12 is the last function key here with a code of its own; F13 takes the fallback.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyMapTest,
    testing::Values(KeyCase{SDLK_a, 'A'}, KeyCase{SDLK_m, 'M'}, KeyCase{SDLK_z, 'Z'}, KeyCase{SDLK_0, '0'},
                    KeyCase{SDLK_9, '9'}, KeyCase{SDLK_KP_0, '0'}, KeyCase{SDLK_KP_7, '7'}, KeyCase{SDLK_F1, VK_F1},
                    KeyCase{SDLK_F10, VK_F10}, KeyCase{SDLK_F12, VK_F12}, KeyCase{SDLK_RETURN, VK_RETURN},
                    KeyCase{SDLK_KP_ENTER, VK_RETURN}, KeyCase{SDLK_ESCAPE, VK_ESCAPE}, KeyCase{SDLK_TAB, VK_TAB},
                    KeyCase{SDLK_SPACE, VK_SPACE}, KeyCase{SDLK_BACKSPACE, VK_BACK}, KeyCase{SDLK_DELETE, VK_DELETE},
                    KeyCase{SDLK_INSERT, VK_INSERT}, KeyCase{SDLK_HOME, VK_HOME}, KeyCase{SDLK_END, VK_END},
                    KeyCase{SDLK_PAGEUP, VK_PRIOR}, KeyCase{SDLK_PAGEDOWN, VK_NEXT}, KeyCase{SDLK_LEFT, VK_LEFT},
                    KeyCase{SDLK_RIGHT, VK_RIGHT}, KeyCase{SDLK_UP, VK_UP}, KeyCase{SDLK_DOWN, VK_DOWN},
                    KeyCase{SDLK_LSHIFT, VK_SHIFT}, KeyCase{SDLK_RSHIFT, VK_SHIFT}, KeyCase{SDLK_LCTRL, VK_CONTROL},
                    KeyCase{SDLK_RCTRL, VK_CONTROL}, KeyCase{SDLK_LALT, VK_MENU}, KeyCase{SDLK_RALT, VK_MENU},
                    // Keys the platform has no code for still arrive as keys.
                    KeyCase{SDLK_CAPSLOCK, kVkOtherKey}, KeyCase{SDLK_COMMA, kVkOtherKey},
                    KeyCase{SDLK_F13, kVkOtherKey}, KeyCase{SDLK_UNKNOWN, kVkOtherKey}));

TEST(KeyModifiersTest, EitherSideCountsAndLockKeysDoNot)
{
    EXPECT_EQ(ModifiersFromSdl(KMOD_LSHIFT), backend::kModShift);
    // Bits from different sides and different modifiers combine in one mask.
    EXPECT_EQ(ModifiersFromSdl(KMOD_RSHIFT | KMOD_LCTRL), backend::kModShift | backend::kModCtrl);
    EXPECT_EQ(ModifiersFromSdl(KMOD_RALT), backend::kModAlt);
    // KMOD_MODE is SDL's bit for AltGr, which counts as Alt here.
    EXPECT_EQ(ModifiersFromSdl(KMOD_MODE), backend::kModAlt);
    EXPECT_EQ(ModifiersFromSdl(KMOD_NUM | KMOD_CAPS | KMOD_GUI), 0u);
}

// text is UTF-8. For a key that types a character, SDL's key code is the code point of its
// unshifted character, which makes the two comparable.
struct TextOfKey {
    const char* text;
    SDL_Keycode key;
    bool own;
};

// Alt with a key types the key's own character; AltGr composes another.
TEST(KeyTextTest, TheKeysOwnCharacterInEitherCaseAndNothingElse)
{
    // C3 B6 decodes to U+00F6, the key code itself, and C3 96 to U+00D6, its upper case. The lone
    // byte C3 equals its key code as a number, so comparing bytes without decoding them would
    // wrongly accept it. SDLK_F1 carries SDL's scancode bit, which puts it outside the range of
    // characters.
    const TextOfKey cases[] = {
        {.text = "a", .key = SDLK_a, .own = true},
        {.text = "A", .key = SDLK_a, .own = true},
        {.text = "\xC3\xB6", .key = 0xF6, .own = true},  // ö on the German ö key
        {.text = "\xC3\x96", .key = 0xF6, .own = true},  // Ö, with Shift
        {.text = "1", .key = SDLK_1, .own = true},
        {.text = "@", .key = SDLK_q, .own = false},             // AltGr+Q on a German keyboard
        {.text = "\xE2\x82\xAC", .key = SDLK_e, .own = false},  // AltGr+E: the euro sign
        {.text = "&", .key = SDLK_1, .own = false},             // the digit key of a French keyboard
        {.text = "ab", .key = SDLK_a, .own = false},
        {.text = "", .key = SDLK_a, .own = false},
        {.text = "\xC3", .key = 0xC3, .own = false},  // no well-formed character
        {.text = "a", .key = SDLK_F1, .own = false},
        {.text = "a", .key = SDLK_UNKNOWN, .own = false},
    };
    for (const TextOfKey& c : cases)
        EXPECT_EQ(IsKeysOwnCharacter(c.text, c.key), c.own) << c.text << " / " << c.key;
}

TEST(KeyModifiersTest, AModifierKeyNamesItsOwnBit)
{
    EXPECT_EQ(ModifierOfKey(SDLK_RSHIFT), backend::kModShift);
    EXPECT_EQ(ModifierOfKey(SDLK_LCTRL), backend::kModCtrl);
    EXPECT_EQ(ModifierOfKey(SDLK_LALT), backend::kModAlt);
    // A key that is no modifier gives no bit, so the result can be combined into a mask without a
    // check.
    EXPECT_EQ(ModifierOfKey(SDLK_a), 0u);
}

}  // namespace
