// Characters typed with Alt are mnemonics on every keyboard layout (an umlaut
// as much as a letter) and never a field's text; characters typed without
// Alt, or made with AltGr (Ctrl with Alt), are typed.
#include <gtest/gtest.h>

#include <ostream>

#include "tests/platform/user/dialog_session.h"

namespace {

using testing_support::DialogSession;

// The start field has no label of its own, so none of the mnemonics leads back to it and a moved
// focus can be told from an unmoved one.
constexpr int kClearField = 201;
constexpr int kUmlautField = 202;
constexpr int kStartField = 204;

constexpr DWORD kLabel = WS_CHILD | WS_VISIBLE | SS_LEFT;
constexpr DWORD kField = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
// Order matters here: a label cannot take the focus, so its mnemonic passes it to the field that
// follows. "&Löschen" makes L lead to kClearField, and "&Übrig" makes Ü lead to kUmlautField.
constexpr DialogItemTemplate kItems[] = {
    {"Static", "&Löschen", 0, -1, kLabel, 8, 8, 40, 8},   {"Edit", "", 0, kClearField, kField, 52, 6, 40, 12},
    {"Static", "&Übrig", 0, -1, kLabel, 8, 26, 40, 8},    {"Edit", "", 0, kUmlautField, kField, 52, 24, 40, 12},
    {"Edit", "", 0, kStartField, kField, 52, 42, 40, 12},
};
constexpr DialogTemplate kDialog{
    WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT, 10, 10, 110, 64, "Felder", 8, "MS Sans Serif", kItems};

// One character arriving from the backend, and its two possible effects: the focus moves, or the
// text is entered where the focus was.
struct TypedCase {
    const char* name;
    const char* text;    // UTF-8, as the backend reports it
    unsigned modifiers;  // held as it was typed
    int focus;           // the field with the focus afterwards
    const char* typed;   // what the field that had the focus holds afterwards
};

void PrintTo(const TypedCase& c, std::ostream* os)
{
    *os << c.name;
}

// Zeroing the buffer makes the result an empty string even if the call writes nothing. The tests
// type one character, so 32 bytes are plenty.
std::string TextOf(HWND window)
{
    char buffer[32] = {};
    GetWindowText(window, buffer, sizeof buffer);
    return buffer;
}

class AltCharacterTest : public testing::TestWithParam<TypedCase> {};

// Sends one text event to a freshly opened dialog, then looks at the focus and at all three
// fields.
TEST_P(AltCharacterTest, AltMakesTheCharacterAMnemonicAndNoText)
{
    const TypedCase& c = GetParam();
    DialogSession session;
    HWND dialog = session.Open(kDialog);
    ASSERT_NE(dialog, nullptr);
    // Opening a dialog may put the focus elsewhere, so it is set explicitly, and the pump handles
    // what that causes before the character arrives.
    SetFocus(session.Item(kStartField));
    session.Pump();

    backend::Event typed;
    typed.kind = backend::EventKind::Text;
    typed.text = c.text;
    typed.modifiers = c.modifiers;
    session.Feed(typed);

    EXPECT_EQ(session.FocusId(), c.focus);
    EXPECT_EQ(TextOf(session.Item(kStartField)), c.typed);
    // The fields that a mnemonic leads to must stay empty as well: a character that moves the
    // focus must not then be typed into its new place.
    EXPECT_EQ(TextOf(session.Item(kUmlautField)), "");
    EXPECT_EQ(TextOf(session.Item(kClearField)), "");
}

// Both "ü" and "Ü" have to find "&Übrig", so case is ignored beyond ASCII too. "ö" occurs in
// "&Löschen" but is not the marked letter, so with Alt it neither moves the focus nor is typed.
// Ctrl with Alt turns the same "ü" back into text.
INSTANTIATE_TEST_SUITE_P(
    Characters, AltCharacterTest,
    testing::Values(
        TypedCase{.name = "alt_umlaut", .text = "ü", .modifiers = backend::kModAlt, .focus = kUmlautField, .typed = ""},
        TypedCase{.name = "alt_shift_capital_umlaut",
                  .text = "Ü",
                  .modifiers = backend::kModAlt | backend::kModShift,
                  .focus = kUmlautField,
                  .typed = ""},
        TypedCase{.name = "alt_letter", .text = "l", .modifiers = backend::kModAlt, .focus = kClearField, .typed = ""},
        TypedCase{.name = "alt_without_a_mnemonic",
                  .text = "ö",
                  .modifiers = backend::kModAlt,
                  .focus = kStartField,
                  .typed = ""},
        TypedCase{.name = "umlaut_without_alt", .text = "ü", .modifiers = 0, .focus = kStartField, .typed = "ü"},
        TypedCase{.name = "altgr_as_ctrl_alt",
                  .text = "ü",
                  .modifiers = backend::kModAlt | backend::kModCtrl,
                  .focus = kStartField,
                  .typed = "ü"},
        TypedCase{.name = "altgr_character", .text = "@", .modifiers = 0, .focus = kStartField, .typed = "@"}),
    [](const testing::TestParamInfo<TypedCase>& info) { return std::string(info.param.name); });

}  // namespace
