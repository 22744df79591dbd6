// Keyboard input: key messages to the focus window, typed text as WM_CHAR
// (WM_SYSCHAR when typed with Alt), and the characters TranslateMessage makes
// of keys that type no text.
#include "platform/user/session_state.h"
#include "platform/utf8.h"

namespace user {

namespace {

constexpr DWORD kAltBit = 1u << 29;
constexpr DWORD kReleaseBits = (1u << 30) | (1u << 31);  // previously down, now released

unsigned& Modifiers()
{
    return CurrentSession().keyModifiers;
}

// Alt without Ctrl makes a system key, and so does F10, which opens menus.
bool IsSystemKey(const backend::Event& event)
{
    bool alt = (event.modifiers & backend::kModAlt) != 0;
    bool ctrl = (event.modifiers & backend::kModCtrl) != 0;
    return event.vk == VK_MENU || (alt && !ctrl) || (event.vk == VK_F10 && !ctrl);
}

}  // namespace

unsigned HeldModifiers()
{
    return Modifiers();
}

void HandleKeyEvent(const backend::Event& event)
{
    Modifiers() = event.modifiers;
    HWND target = FocusWindow();
    if (!target) return;
    bool system = IsSystemKey(event);
    UINT message = event.bDown ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    DWORD flags = 1;  // repeat count
    if (event.modifiers & backend::kModAlt) flags |= kAltBit;
    if (!event.bDown) flags |= kReleaseBits;
    Queue().input.push_back(MakeMessage(target, message, event.vk, static_cast<LPARAM>(flags)));
}

void HandleTextEvent(const backend::Event& event)
{
    HWND target = FocusWindow();
    if (!target) return;
    // Text that is not UTF-8 types nothing rather than characters nobody typed.
    const std::optional<std::vector<char32_t>> characters = utf8::DecodeStrict(event.text);
    if (!characters) return;
    // Typed with Alt: a system character, the dialog manager's mnemonic
    // and no field's text.
    const bool alt = (event.modifiers & backend::kModAlt) && !(event.modifiers & backend::kModCtrl);
    const UINT message = alt ? WM_SYSCHAR : WM_CHAR;
    const LPARAM flags = alt ? static_cast<LPARAM>(1 | kAltBit) : 1;
    for (char32_t character : *characters)
        Queue().input.push_back(MakeMessage(target, message, character, flags));
}

}  // namespace user

BOOL TranslateMessage(const MSG* msg)
{
    if (!msg || msg->message != WM_KEYDOWN) return FALSE;
    WPARAM character = 0;
    switch (msg->wParam) {
        case VK_RETURN:
            character = '\r';
            break;
        case VK_ESCAPE:
            character = 0x1B;
            break;
        case VK_TAB:
            character = '\t';
            break;
        case VK_BACK:
            character = '\b';
            break;
        default:
            // Ctrl with a letter types the control character of the letter (Ctrl+A is 1).
            if ((user::HeldModifiers() & backend::kModCtrl) && msg->wParam >= 'A' && msg->wParam <= 'Z')
                character = msg->wParam - 'A' + 1;
    }
    if (character == 0) return FALSE;
    return PostMessage(msg->hwnd, WM_CHAR, character, msg->lParam);
}
