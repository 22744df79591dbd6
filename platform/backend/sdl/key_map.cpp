/*
 * Translates SDL key codes and modifier state into virtual keys and modifier bits, and checks
 * typed text against the key that was pressed. The functions keep no state and can be called in
 * any order. A key lookup tries the consecutive code ranges first, then the keypad digits, then a
 * table of named keys, and ends in a catch-all code, so it gives a result for every key.
 */
#include "platform/backend/sdl/key_map.h"

#include "platform/backend/backend.h"
#include "platform/utf8.h"
#include "platform/virtual_keys.h"

namespace backend::sdl {

namespace {

struct KeyPair {
    SDL_Keycode key;
    WORD vk;
};

// Keys whose SDL code is not a letter, a digit or a function key.
constexpr KeyPair kNamedKeys[] = {
    {SDLK_RETURN, VK_RETURN}, {SDLK_KP_ENTER, VK_RETURN}, {SDLK_ESCAPE, VK_ESCAPE}, {SDLK_TAB, VK_TAB},
    {SDLK_SPACE, VK_SPACE},   {SDLK_BACKSPACE, VK_BACK},  {SDLK_DELETE, VK_DELETE}, {SDLK_INSERT, VK_INSERT},
    {SDLK_HOME, VK_HOME},     {SDLK_END, VK_END},         {SDLK_PAGEUP, VK_PRIOR},  {SDLK_PAGEDOWN, VK_NEXT},
    {SDLK_LEFT, VK_LEFT},     {SDLK_RIGHT, VK_RIGHT},     {SDLK_UP, VK_UP},         {SDLK_DOWN, VK_DOWN},
    {SDLK_LSHIFT, VK_SHIFT},  {SDLK_RSHIFT, VK_SHIFT},    {SDLK_LCTRL, VK_CONTROL}, {SDLK_RCTRL, VK_CONTROL},
    {SDLK_LALT, VK_MENU},     {SDLK_RALT, VK_MENU},       {SDLK_MODE, VK_MENU},
};

// The index is the digit. SDL numbers the keypad 1 to 9 and then 0, so subtracting SDLK_KP_0 would
// not give the digit.
constexpr SDL_Keycode kKeypadDigits[] = {SDLK_KP_0, SDLK_KP_1, SDLK_KP_2, SDLK_KP_3, SDLK_KP_4,
                                         SDLK_KP_5, SDLK_KP_6, SDLK_KP_7, SDLK_KP_8, SDLK_KP_9};

}  // namespace

WORD VirtualKeyFromSdl(SDL_Keycode key)
{
    // SDL's letter codes are the lower-case ASCII characters, while virtual keys use the capitals:
    // SDLK_c becomes 'A' + 2, which is 'C'.
    if (key >= SDLK_a && key <= SDLK_z) return static_cast<WORD>('A' + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9) return static_cast<WORD>('0' + (key - SDLK_0));
    // SDL's F1..F12 codes are consecutive, like the platform's.
    if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<WORD>(VK_F1 + (key - SDLK_F1));
    for (int digit = 0; digit < 10; ++digit)
        if (key == kKeypadDigits[digit]) return static_cast<WORD>('0' + digit);
    for (const KeyPair& pair : kNamedKeys)
        if (pair.key == key) return pair.vk;
    return kVkOtherKey;
}

unsigned ModifiersFromSdl(Uint16 modifiers)
{
    unsigned held = 0;
    if (modifiers & KMOD_SHIFT) held |= kModShift;
    if (modifiers & KMOD_CTRL) held |= kModCtrl;
    // KMOD_MODE is SDL's AltGr state; it counts as Alt, as SDLK_MODE does in ModifierOfKey.
    if (modifiers & (KMOD_ALT | KMOD_MODE)) held |= kModAlt;
    return held;
}

bool IsKeysOwnCharacter(std::string_view text, SDL_Keycode key)
{
    std::optional<std::vector<char32_t>> characters = utf8::DecodeStrict(text);
    // Codes with the scancode bit belong to keys without a character, such as the arrows, so no
    // text can match them.
    if (!characters || characters->size() != 1 || key <= 0 || (key & SDLK_SCANCODE_MASK)) return false;
    // SDL names a character key by its unshifted character; Shift with it
    // types the capital.
    auto fold = [](char32_t c) -> char32_t {
        if (c >= 'A' && c <= 'Z') return c - 'A' + 'a';
        // Latin-1 capitals lie 0x20 below their small letters, so 0xC4 folds to 0xE4. 0xD7 is the
        // multiplication sign, which has no other case.
        if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
        return c;
    };
    return fold(characters->front()) == fold(static_cast<char32_t>(key));
}

unsigned ModifierOfKey(SDL_Keycode key)
{
    switch (key) {
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
            return kModShift;
        case SDLK_LCTRL:
        case SDLK_RCTRL:
            return kModCtrl;
        case SDLK_LALT:
        case SDLK_RALT:
        case SDLK_MODE:
            return kModAlt;
        default:
            return 0;
    }
}

}  // namespace backend::sdl
