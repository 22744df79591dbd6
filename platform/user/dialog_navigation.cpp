// The keyboard interface of dialogs: Tab and Shift+Tab through the tab stops,
// the arrow keys within a group, Enter for the default push button, Escape
// for IDCANCEL, and the mnemonics (Alt with a letter, or the letter alone
// where the focus control takes no characters).
#include "platform/user/dialog_internal.h"
#include "platform/user/internal.h"
#include "platform/user/window_record.h"

namespace user {

namespace {

std::vector<HWND> ControlsOf(HWND dialog)
{
    const WindowRecord* record = LookUpWindow(dialog);
    return record ? record->children : std::vector<HWND>{};
}

int IndexOf(const std::vector<HWND>& controls, HWND control)
{
    for (std::size_t i = 0; i < controls.size(); ++i)
        if (controls[i] == control) return static_cast<int>(i);
    return -1;
}

bool HasStyle(HWND window, DWORD style)
{
    const WindowRecord* record = LookUpWindow(window);
    return record && (record->style & style);
}

// The dialog's own control that holds `window` (a control's child counts as the control).
HWND ControlOf(HWND dialog, HWND window)
{
    for (WindowRecord* at = LookUpWindow(window); at && at->IsChild(); at = LookUpWindow(at->parent))
        if (at->parent == dialog) return at->hwnd;
    return nullptr;
}

bool ShiftHeld()
{
    return (HeldModifiers() & backend::kModShift) != 0;
}

bool AltHeld()
{
    const unsigned held = HeldModifiers();
    return (held & backend::kModAlt) && !(held & backend::kModCtrl);
}

void PressDefaultButton(HWND dialog, HWND focus, LRESULT code)
{
    HWND button = nullptr;
    WORD id = IDOK;
    if (focus != dialog && (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
        // A push button with the focus is the default button while it has it.
        button = focus;
        id = static_cast<WORD>(GetDlgCtrlID(focus));
    } else {
        const DWORD defaultId = static_cast<DWORD>(SendMessage(dialog, DM_GETDEFID, 0, 0));
        if (HIWORD(defaultId) == DC_HASDEFID) id = LOWORD(defaultId);
        button = GetDlgItem(dialog, static_cast<std::int16_t>(id));
    }
    if (button && !IsWindowEnabled(button)) return;
    SendMessage(dialog, WM_COMMAND, MAKELONG(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

bool IsArrow(WPARAM key)
{
    return key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN;
}

bool HandleKeyDown(HWND dialog, const MSG& msg)
{
    const LRESULT code = msg.hwnd == dialog ? 0 : DialogCode(msg.hwnd);
    if (code & DLGC_WANTALLKEYS) return false;
    const WPARAM key = msg.wParam;
    if (key == VK_TAB) {
        if (code & DLGC_WANTTAB) return false;
        if (HWND next = NextTabItem(dialog, ControlOf(dialog, msg.hwnd), ShiftHeld())) DialogSetFocus(next);
        return true;
    }
    if (IsArrow(key)) {
        if (code & DLGC_WANTARROWS) return false;
        HWND from = ControlOf(dialog, msg.hwnd);
        if (!from) from = NextTabItem(dialog, nullptr, false);
        HWND next = from ? NextGroupItem(dialog, from, key == VK_LEFT || key == VK_UP) : nullptr;
        if (next && next != from) DialogSetFocus(next);
        return true;
    }
    if (key == VK_RETURN) {
        PressDefaultButton(dialog, msg.hwnd, code);
        return true;
    }
    if (key == VK_ESCAPE) {
        SendCancel(dialog);
        return true;
    }
    return false;
}

// Alt with a letter or a digit: the mnemonic of that character.
bool HandleSysKeyDown(HWND dialog, const MSG& msg)
{
    const WPARAM key = msg.wParam;
    char32_t character = 0;
    if (key >= 'A' && key <= 'Z') character = static_cast<char32_t>(key - 'A' + 'a');
    if (key >= '0' && key <= '9') character = static_cast<char32_t>(key);
    if (character == 0 || !HandleMnemonic(dialog, character)) return false;
    // A desktop may still type the letter as text; that character is the mnemonic's, not the field's.
    if (DialogState* state = FindDialog(dialog)) state->mnemonicEcho = character;
    return true;
}

bool HandleChar(HWND dialog, DialogState& state, const MSG& msg)
{
    const char32_t character = static_cast<char32_t>(msg.wParam);
    const char32_t echo = state.mnemonicEcho;
    state.mnemonicEcho = 0;
    // Whatever the layout types for the key (French digits type symbols)
    // belongs to the mnemonic that key just chose.
    if (echo && AltHeld()) return true;
    if (character < 0x20 || character == 0x7F) return false;
    const LRESULT code = msg.hwnd == dialog ? 0 : DialogCode(msg.hwnd);
    if (code & DLGC_WANTCHARS) return false;
    return HandleMnemonic(dialog, FoldCase(character));
}

// A character typed with Alt, whatever the keyboard's layout (an umlaut on a
// German keyboard as much as a letter): the mnemonic of that character. It
// never types into a field.
bool HandleSysChar(HWND dialog, DialogState& state, const MSG& msg)
{
    const char32_t echo = state.mnemonicEcho;
    state.mnemonicEcho = 0;
    // A key whose mnemonic its key press chose already (a French digit key
    // types a symbol) has nothing left to do.
    if (!echo) HandleMnemonic(dialog, FoldCase(static_cast<char32_t>(msg.wParam)));
    return true;
}

bool IsModifierKey(WPARAM key)
{
    return key == VK_MENU || key == VK_SHIFT || key == VK_CONTROL;
}

bool HandleDialogKey(HWND dialog, const MSG& msg)
{
    DialogState* state = FindDialog(dialog);
    if (!state) return false;
    switch (msg.message) {
        case WM_KEYDOWN:
            if (!IsModifierKey(msg.wParam)) state->mnemonicEcho = 0;
            return HandleKeyDown(dialog, msg);
        case WM_SYSKEYDOWN:
            if (IsModifierKey(msg.wParam)) return false;
            state->mnemonicEcho = 0;
            return HandleSysKeyDown(dialog, msg);
        case WM_CHAR:
            return HandleChar(dialog, *state, msg);
        case WM_SYSCHAR:
            return HandleSysChar(dialog, *state, msg);
        default:
            return false;
    }
}

}  // namespace

HWND NextTabItem(HWND dialog, HWND from, bool backwards)
{
    const std::vector<HWND> controls = ControlsOf(dialog);
    const int count = static_cast<int>(controls.size());
    if (count == 0) return nullptr;
    int at = IndexOf(controls, from);
    if (at < 0) at = backwards ? count : -1;
    for (int step = 1; step <= count; ++step) {
        const int index = ((at + (backwards ? -step : step)) % count + count) % count;
        const WindowRecord* control = LookUpWindow(controls[index]);
        if (control && (control->style & WS_TABSTOP) && CanTakeFocus(controls[index])) return controls[index];
    }
    return nullptr;
}

HWND NextGroupItem(HWND dialog, HWND from, bool backwards)
{
    const std::vector<HWND> controls = ControlsOf(dialog);
    const int at = IndexOf(controls, from);
    if (at < 0) return from;
    // A group runs from a control with WS_GROUP to the next one.
    int first = at;
    while (first > 0 && !HasStyle(controls[first], WS_GROUP))
        --first;
    int end = at + 1;
    while (end < static_cast<int>(controls.size()) && !HasStyle(controls[end], WS_GROUP))
        ++end;
    const int size = end - first;
    for (int step = 1; step < size; ++step) {
        const int index = first + (((at - first) + (backwards ? -step : step)) % size + size) % size;
        const WindowRecord* control = LookUpWindow(controls[index]);
        // Static texts and group boxes only label the group.
        if (control && CanTakeFocus(controls[index]) && !(DialogCode(controls[index]) & DLGC_STATIC))
            return controls[index];
    }
    return from;
}

}  // namespace user

BOOL IsDialogMessage(HWND dialog, MSG* msg)
{
    if (!msg || !user::FindDialog(dialog) || !user::IsWithin(dialog, msg->hwnd)) return FALSE;
    if (user::HandleDialogKey(dialog, *msg)) return TRUE;
    TranslateMessage(msg);
    DispatchMessage(msg);
    return TRUE;
}
