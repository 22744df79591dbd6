// Mnemonics: the character after '&' in a control's text, and what typing it
// does in a dialog. A static text or a group box hands the focus to the next
// tab stop after it (its field); a check box gets the focus and is clicked; a
// push button is clicked.
#include <string>

#include "platform/kernel/kernel.h"
#include "platform/user/dialog_internal.h"
#include "platform/user/internal.h"
#include "platform/user/window_record.h"
#include "platform/utf8.h"

namespace user {

namespace {

constexpr DWORD kStaticTypeMask = 0x000F;

// The code point of the well-formed character at the start of `bytes`; 0 otherwise.
char32_t DecodeFirst(std::string_view bytes)
{
    if (bytes.empty()) return 0;
    const std::size_t length = utf8::NextCharacterEnd(bytes, 0);
    const auto lead = static_cast<unsigned char>(bytes[0]);
    if (length == 1) return lead < 0x80 ? lead : 0;
    const int expected = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    if (static_cast<int>(length) != expected) return 0;
    char32_t code = lead & (0x7F >> expected);
    for (std::size_t i = 1; i < length; ++i)
        code = (code << 6) | (static_cast<unsigned char>(bytes[i]) & 0x3F);
    return code;
}

std::string TextOf(HWND window)
{
    const int length = GetWindowTextLength(window);
    if (length <= 0) return {};
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    text.resize(static_cast<std::size_t>(GetWindowText(window, text.data(), length + 1)));
    return text;
}

bool HasMnemonicText(const WindowRecord& control, LRESULT code)
{
    if (code & DLGC_HASSETSEL) return false;  // an edit field's text is the user's
    if (lstrcmpi(control.pClass->name.c_str(), "Static") == 0)
        return (control.style & SS_NOPREFIX) == 0 && (control.style & kStaticTypeMask) != SS_ICON;
    return true;
}

// The next tab stop after a label, not wrapping past the end of the dialog.
HWND FieldAfter(const std::vector<HWND>& controls, std::size_t label)
{
    for (std::size_t i = label + 1; i < controls.size(); ++i) {
        const WindowRecord* control = LookUpWindow(controls[i]);
        if (control && (control->style & WS_TABSTOP) && CanTakeFocus(controls[i])) return controls[i];
    }
    return nullptr;
}

void Activate(HWND control, LRESULT code, const std::vector<HWND>& controls, std::size_t index)
{
    if (code & DLGC_STATIC) {
        if (HWND field = FieldAfter(controls, index)) DialogSetFocus(field);
    } else if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
        ClickButton(control);
    } else if (code & DLGC_BUTTON) {
        DialogSetFocus(control);
        if (IsWindow(control)) ClickButton(control);
    }
}

}  // namespace

char32_t FoldCase(char32_t character)
{
    if (character >= 'A' && character <= 'Z') return character - 'A' + 'a';
    // The capitals of Latin-1 (the German umlauts among them), but not the multiplication sign.
    if (character >= 0xC0 && character <= 0xDE && character != 0xD7) return character + 0x20;
    return character;
}

char32_t MnemonicOf(std::string_view text)
{
    for (std::size_t at = 0; at + 1 < text.size(); ++at) {
        if (text[at] != '&') continue;
        if (text[at + 1] == '&') {
            ++at;  // "&&" is a plain '&'
            continue;
        }
        return FoldCase(DecodeFirst(text.substr(at + 1)));
    }
    return 0;
}

bool HandleMnemonic(HWND dialog, char32_t character)
{
    const WindowRecord* record = LookUpWindow(dialog);
    if (!record || character == 0 || record->children.empty()) return false;
    const std::vector<HWND> controls = record->children;
    const std::size_t count = controls.size();
    // The search starts after the focus control, so a repeated mnemonic goes round its controls.
    std::size_t start = count - 1;
    for (std::size_t i = 0; i < count; ++i)
        if (IsWithin(controls[i], CurrentFocus())) start = i;
    for (std::size_t step = 1; step <= count; ++step) {
        const std::size_t index = (start + step) % count;
        const WindowRecord* control = LookUpWindow(controls[index]);
        if (!control || !CanTakeFocus(controls[index])) continue;
        const LRESULT code = DialogCode(controls[index]);
        if (!HasMnemonicText(*control, code) || MnemonicOf(TextOf(controls[index])) != character) continue;
        Activate(controls[index], code, controls, index);
        return true;
    }
    return false;
}

}  // namespace user
