// Dialog controls: each statement with its default styles, added and removed
// styles, the ways ids, texts and numbers can be written.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/user/styles.h"
#include "tools/rc/compiler.h"

namespace {

// The styles that nearly all the expected records share; a case whose statement takes WS_VISIBLE
// away spells out WS_CHILD alone.
constexpr std::uint32_t kChild = WS_CHILD | WS_VISIBLE;

// A statement paired with the complete record it must compile to. The statement is only the line
// inside the dialog; the test adds the dialog around it.
struct ControlCase {
    std::string name;
    std::string statement;  // one control inside a dialog
    rc::ControlEntry expected;
};

void PrintTo(const ControlCase& c, std::ostream* out)
{
    *out << c.name;
}

// Takes the style before the position, while most statements write it last, so take care when
// copying numbers across. The ordinal is for a picture given by number; it stays 0 when the
// control has a text or a name.
rc::ControlEntry Control(const char* className, const char* text, std::int16_t id, std::uint32_t style, std::int16_t x,
                         std::int16_t y, std::int16_t cx, std::int16_t cy, std::uint16_t ordinal = 0)
{
    rc::ControlEntry entry;
    entry.className = className;
    entry.text = text;
    entry.textOrdinal = ordinal;
    entry.id = id;
    entry.style = style;
    entry.x = x;
    entry.y = y;
    entry.cx = cx;
    entry.cy = cy;
    return entry;
}

// Default styles, NOT, and notations of numbers and text each get rows of their own. In the row of
// expressions, (1000 + 2) - 1 is 1001, 8 & 12 is 8 and ~0 & 7 is 7. Ids are kept in 16 signed
// bits, so 65535 comes out as -1. ICON 2 leaves the text empty and sets the ordinal to 2, while
// ICON "logo" does the reverse, and without a size both extents are 0.
const ControlCase kControlCases[] = {
    {"ltext is a left static that starts a group", R"(LTEXT "&x Speed", -1, 26, 15, 30, 8)",
     Control("Static", "&x Speed", -1, kChild | SS_LEFT | WS_GROUP, 26, 15, 30, 8)},
    {"rtext", R"(RTEXT "r", 5, 1, 2, 3, 4)", Control("Static", "r", 5, kChild | SS_RIGHT | WS_GROUP, 1, 2, 3, 4)},
    {"ctext", R"(CTEXT "c", 5, 1, 2, 3, 4)", Control("Static", "c", 5, kChild | SS_CENTER | WS_GROUP, 1, 2, 3, 4)},
    {"not removes a default", R"(LTEXT "t", -1, 1, 2, 3, 4, NOT WS_GROUP)",
     Control("Static", "t", -1, kChild | SS_LEFT, 1, 2, 3, 4)},
    {"edittext has a border and a tab stop", R"(EDITTEXT 1002, 66, 13, 40, 13, ES_AUTOHSCROLL)",
     Control("Edit", "", 1002, kChild | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 66, 13, 40, 13)},
    {"edittext without styles", R"(EDITTEXT 7, 1, 2, 3, 4)",
     Control("Edit", "", 7, kChild | WS_BORDER | WS_TABSTOP, 1, 2, 3, 4)},
    {"not and | mixed", R"(EDITTEXT 7, 1, 2, 3, 4, NOT WS_BORDER | ES_AUTOHSCROLL | NOT WS_TABSTOP)",
     Control("Edit", "", 7, kChild | ES_AUTOHSCROLL, 1, 2, 3, 4)},
    {"pushbutton has a tab stop", R"(PUSHBUTTON "Abbrechen", IDCANCEL, 133, 33, 50, 16)",
     Control("Button", "Abbrechen", 2, kChild | BS_PUSHBUTTON | WS_TABSTOP, 133, 33, 50, 16)},
    {"defpushbutton starting a group", R"(DEFPUSHBUTTON "Mehr...", 2, 176, 26, 32, 14, WS_GROUP)",
     Control("Button", "Mehr...", 2, kChild | BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 176, 26, 32, 14)},
    {"pushbutton without a tab stop", R"(PUSHBUTTON "x", 9, 1, 2, 3, 4, NOT WS_TABSTOP)",
     Control("Button", "x", 9, kChild | BS_PUSHBUTTON, 1, 2, 3, 4)},
    {"groupbox has no tab stop", R"(GROUPBOX "", -1, 34, 1, 135, 30)",
     Control("Button", "", -1, kChild | BS_GROUPBOX, 34, 1, 135, 30)},
    {"icon by number", R"(ICON 2, -1, 9, 17, 18, 20)", Control("Static", "", -1, kChild | SS_ICON, 9, 17, 18, 20, 2)},
    {"icon by name without a size", R"(ICON "logo", 4, 9, 17)",
     Control("Static", "logo", 4, kChild | SS_ICON, 9, 17, 0, 0)},
    {"control check box",
     R"(CONTROL "&Spur hinterlassen", 1001, "Button", BS_AUTOCHECKBOX | WS_TABSTOP, 26, 124, 71, 10)",
     Control("Button", "&Spur hinterlassen", 1001, kChild | BS_AUTOCHECKBOX | WS_TABSTOP, 26, 124, 71, 10)},
    {"control class in any case, quoted or not", R"(CONTROL "e", 3, edit, ES_AUTOHSCROLL, 1, 2, 3, 4)",
     Control("Edit", "e", 3, kChild | ES_AUTOHSCROLL, 1, 2, 3, 4)},
    {"control with NOT", R"(CONTROL "s", 3, "STATIC", NOT WS_VISIBLE, 1, 2, 3, 4)",
     Control("Static", "s", 3, WS_CHILD, 1, 2, 3, 4)},
    {"id 65535 is -1", R"(LTEXT "t", 65535, 1, 2, 3, 4)",
     Control("Static", "t", -1, kChild | SS_LEFT | WS_GROUP, 1, 2, 3, 4)},
    {"hexadecimal and suffixed numbers", R"(LTEXT "t", 0x3E9, 0x10, 10L, 3u, 4)",
     Control("Static", "t", 1001, kChild | SS_LEFT | WS_GROUP, 16, 10, 3, 4)},
    {"expressions", R"(LTEXT "t", (1000 + 2) - 1, -(5), 2 + 3 - 1, 8 & 12, ~0 & 7)",
     Control("Static", "t", 1001, kChild | SS_LEFT | WS_GROUP, -5, 4, 8, 7)},
    {"quotes and backslashes in text", R"(LTEXT "say ""hi"" \"x\" a\\b", -1, 1, 2, 3, 4)",
     Control("Static", "say \"hi\" \"x\" a\\b", -1, kChild | SS_LEFT | WS_GROUP, 1, 2, 3, 4)},
    {"utf-8 text stays utf-8", "LTEXT \"&L\xC3\xB6schen \xE2\x82\xAC\", -1, 1, 2, 3, 4",
     Control("Static", "&L\xC3\xB6schen \xE2\x82\xAC", -1, kChild | SS_LEFT | WS_GROUP, 1, 2, 3, 4)},
    {"statement spread over lines with comments",
     "PUSHBUTTON /* the text */ \"...\",\n  1010, // id\n 169, 170, 15, 13",
     Control("Button", "...", 1010, kChild | WS_TABSTOP, 169, 170, 15, 13)},
};

// Holds no state of its own; it only ties the cases to the test below.
class RcControl : public ::testing::TestWithParam<ControlCase> {};

}  // namespace

// Wraps the statement in a minimal dialog, compiles it from memory and compares the single
// resulting item field by field, so a failure names the field that differs.
TEST_P(RcControl, GivesItsRecord)
{
    const ControlCase& c = GetParam();
    // The statement stands on lines of its own between BEGIN and END, so a case may itself span
    // several lines or contain a // comment.
    std::string script = "1 DIALOG 0, 0, 100, 100\nBEGIN\n" + c.statement + "\nEND\n";
    rc::CompileResult result = rc::CompileScriptText(script, "controls.rc", {});
    // Has to stop the test on an error, because the lines after it index into the compiled
    // dialogs. The error is formatted only when there is one.
    ASSERT_FALSE(result.error) << result.error->Format();
    ASSERT_EQ(result.script.dialogs.size(), 1u);
    // Exactly one item is wanted: a statement split into two controls, or dropped, must fail here
    // before items[0] is read.
    ASSERT_EQ(result.script.dialogs[0].items.size(), 1u);
    const rc::ControlEntry& item = result.script.dialogs[0].items[0];
    const rc::ControlEntry& want = c.expected;
    EXPECT_EQ(item.className, want.className);
    EXPECT_EQ(item.text, want.text);
    EXPECT_EQ(item.textOrdinal, want.textOrdinal);
    EXPECT_EQ(item.id, want.id);
    // Styles are bit masks, so the message repeats both in hexadecimal, where a missing or extra
    // flag is easier to spot.
    EXPECT_EQ(item.style, want.style) << std::hex << item.style << " != " << want.style;
    EXPECT_EQ(item.x, want.x);
    EXPECT_EQ(item.y, want.y);
    EXPECT_EQ(item.cx, want.cx);
    EXPECT_EQ(item.cy, want.cy);
}

INSTANTIATE_TEST_SUITE_P(Statements, RcControl, ::testing::ValuesIn(kControlCases));

// Windows creates a dialog's controls in the order of the template, and the Tab key follows that
// order, so sorting or grouping them by kind would change how a dialog behaves. Three different
// statements are mixed for this reason, and braces replace BEGIN and END.
TEST(RcControls, KeepTheirOrder)
{
    rc::CompileResult result = rc::CompileScriptText(R"(5 DIALOG 1, 2, 3, 4
{
    LTEXT "a", 1, 0, 0, 1, 1
    EDITTEXT 2, 0, 0, 1, 1
    PUSHBUTTON "c", 3, 0, 0, 1, 1
}
)",
                                                     "order.rc", {});
    ASSERT_FALSE(result.error) << result.error->Format();
    ASSERT_EQ(result.script.dialogs.size(), 1u);
    const auto& items = result.script.dialogs[0].items;
    // The count must be right before the three items are indexed. The ids 1, 2 and 3 follow the
    // order in the script, so any exchange shows.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].id, 1);
    EXPECT_EQ(items[1].id, 2);
    EXPECT_EQ(items[2].id, 3);
}
