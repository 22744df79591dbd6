// The written tables: the fixture script, compiled by quirlo-rc during the
// build, must hold exactly what the compiler reads from the script.
#include <gtest/gtest.h>

#include <string>

#include "platform/user/resource_types.h"
#include "tools/rc/compiler.h"
#include "tools/rc/table_writer.h"

// Written by quirlo-rc from fixture.rc and empty.rc during the build.
const ResourceTable& FixtureResources();
// Both functions have to be declared outside the unnamed namespace below. Inside it they would be
// different functions, local to this file, and the link would fail.
const ResourceTable& EmptyResources();

namespace {

// Compiles the fixture again while the test runs, to give the expected values. The tables were
// made from the same script at build time, so a fixture edited without a rebuild makes the two
// sides differ.
rc::Script FixtureScript()
{
    // The path is a macro that the build has to define as a string.
    rc::CompileResult result = rc::CompileScript(QUIRLO_RC_FIXTURE, {});
    EXPECT_FALSE(result.error) << result.error->Format();
    return result.script;
}

}  // namespace

TEST(RcTables, DialogsMatchTheScript)
{
    rc::Script script = FixtureScript();
    const ResourceTable& table = FixtureResources();
    // The sizes are asserted first because the loops index both sides with one counter. Entries
    // are compared by position, so the tables must also keep the script's order.
    ASSERT_EQ(table.dialogs.size(), script.dialogs.size());
    ASSERT_EQ(script.dialogs.size(), 2u);
    for (std::size_t d = 0; d < script.dialogs.size(); ++d) {
        const rc::DialogEntry& want = script.dialogs[d];
        const DialogResource& got = table.dialogs[d];
        EXPECT_EQ(got.id, want.id);
        EXPECT_EQ(got.dialog.style, want.style);
        EXPECT_EQ(got.dialog.x, want.x);
        EXPECT_EQ(got.dialog.y, want.y);
        EXPECT_EQ(got.dialog.cx, want.cx);
        EXPECT_EQ(got.dialog.cy, want.cy);
        // EXPECT_STREQ treats a null pointer and an empty string as different. A dialog without a
        // caption or font must therefore hold "" in the table, never null.
        EXPECT_STREQ(got.dialog.caption, want.caption.c_str());
        EXPECT_EQ(got.dialog.pointSize, want.pointSize);
        EXPECT_STREQ(got.dialog.faceName, want.faceName.c_str());
        ASSERT_EQ(got.dialog.items.size(), want.items.size());
        for (std::size_t i = 0; i < want.items.size(); ++i) {
            // The table and the script list the items in the same order; the index in the failure
            // output tells which control differs.
            const DialogItemTemplate& item = got.dialog.items[i];
            EXPECT_STREQ(item.className, want.items[i].className.c_str()) << i;
            EXPECT_STREQ(item.text, want.items[i].text.c_str()) << i;
            EXPECT_EQ(item.textOrdinal, want.items[i].textOrdinal) << i;
            EXPECT_EQ(item.id, want.items[i].id) << i;
            EXPECT_EQ(item.style, want.items[i].style) << i;
            EXPECT_EQ(item.x, want.items[i].x) << i;
            EXPECT_EQ(item.y, want.items[i].y) << i;
            EXPECT_EQ(item.cx, want.items[i].cx) << i;
            EXPECT_EQ(item.cy, want.items[i].cy) << i;
        }
    }
    // The corners themselves, so the comparison above cannot pass on two
    // equally wrong readings.
    EXPECT_STREQ(table.dialogs[0].dialog.caption, "Fixture \"dialog\" \xC3\xBC");
    // A backslash at the very end is the hard case for the writer: left unescaped, it would
    // swallow the closing quote of the generated literal.
    EXPECT_STREQ(table.dialogs[0].dialog.items[1].text, "x?\\");
    EXPECT_EQ(table.dialogs[0].dialog.items[1].id, -1);
    // -32768 is the lowest signed 16-bit value, tried here as an id and below as a coordinate, so
    // the sign has to survive being written and compiled.
    EXPECT_EQ(table.dialogs[0].dialog.items[2].id, -32768);
    EXPECT_EQ(table.dialogs[0].dialog.items[3].x, -32768);
    EXPECT_TRUE(table.dialogs[1].dialog.items.empty());
}

TEST(RcTables, StringsMatchTheScript)
{
    rc::Script script = FixtureScript();
    const ResourceTable& table = FixtureResources();
    ASSERT_EQ(table.strings.size(), script.strings.size());
    for (std::size_t i = 0; i < script.strings.size(); ++i) {
        EXPECT_EQ(table.strings[i].id, script.strings[i].id);
        EXPECT_STREQ(table.strings[i].text, script.strings[i].text.c_str()) << table.strings[i].id;
    }
    // Fixes the number of strings before the direct lookups by index below. A string added to the
    // fixture changes this count and may shift those indices, as the list is sorted by id.
    ASSERT_EQ(table.strings.size(), 6u);
    EXPECT_STREQ(table.strings[1].text, "quote \" and \" backslash \\ end");
    // The euro sign is followed directly by a digit, which must stay a character of its own and
    // not join the escape before it. This literal is split for the same reason.
    EXPECT_STREQ(table.strings[2].text,
                 "umlaut \xC3\xA4 then digits 123 and \xE2\x82\xAC"
                 "7");
    EXPECT_STREQ(table.strings[3].text, "newline\nand tab\t.");
    // An empty string is still an entry: it keeps its place and must not be dropped or become
    // null.
    EXPECT_STREQ(table.strings[4].text, "");
    // The highest id that fits in 16 bits.
    EXPECT_EQ(table.strings[5].id, 65535);
}

TEST(RcTables, ImagesMatchTheScript)
{
    rc::Script script = FixtureScript();
    const ResourceTable& table = FixtureResources();
    // Asserted on both sides, because the first element of each list is read without further
    // checks.
    ASSERT_EQ(table.cursors.size(), 1u);
    ASSERT_EQ(script.cursors.size(), 1u);
    const CursorImage& cursor = table.cursors[0].image;
    EXPECT_EQ(table.cursors[0].id, 130);
    EXPECT_EQ(cursor.width, script.cursors[0].width);
    EXPECT_EQ(cursor.height, script.cursors[0].height);
    EXPECT_EQ(cursor.hotX, script.cursors[0].hotX);
    EXPECT_EQ(cursor.hotY, script.cursors[0].hotY);
    // The mask is copied into a vector so that both sides have the same type; the comparison then
    // covers the length as well as the bytes.
    EXPECT_EQ(std::vector<std::uint8_t>(cursor.andMask.begin(), cursor.andMask.end()), script.cursors[0].andMask);
    EXPECT_EQ(std::vector<std::uint8_t>(cursor.xorMask.begin(), cursor.xorMask.end()), script.cursors[0].xorMask);

    ASSERT_EQ(table.icons.size(), 1u);
    ASSERT_EQ(script.icons.size(), 1u);
    const IconImage& icon = table.icons[0].image;
    EXPECT_EQ(table.icons[0].id, 2);
    EXPECT_EQ(icon.width, script.icons[0].width);
    EXPECT_EQ(icon.height, script.icons[0].height);
    // Compares the decoded 32-bit pixels, so the values have to pass through the generated source
    // unchanged.
    EXPECT_EQ(std::vector<std::uint32_t>(icon.pixels.begin(), icon.pixels.end()), script.icons[0].pixels);
}

// Checks the writer's escaping directly, without a generated file in between. The expected text
// includes the surrounding quotes, and raw strings show it just as it would stand in the source.
TEST(RcTables, StringLiterals)
{
    struct Case {
        const char* text;
        const char* literal;
    };
    // Quotes and backslashes get a backslash; control characters and bytes from 0x7F up become
    // octal. A newline is 10, or 012, and the two bytes of the umlaut, 0xC3 and 0xBC, become 303
    // and 274. An octal escape ends after three digits at the latest, whereas a hex escape would
    // run on into a following digit.
    const Case cases[] = {
        {"", R"("")"},
        {"plain text", R"("plain text")"},
        {"a \"b\" \\c", R"("a \"b\" \\c")"},
        {"line\nbreak\ttab", R"("line\012break\011tab")"},
        // Three octal digits always, so the digit after the escape stays a digit.
        {"\xC3\xBC"
         "1",
         R"("\303\2741")"},
        {"\x7F", R"("\177")"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rc::CppStringLiteral(c.text), c.literal) << c.text;
}

TEST(RcTables, ScriptWithoutResources)
{
    // empty.rc holds only a comment; its tables must still compile and be empty.
    const ResourceTable& table = EmptyResources();
    // Standard C++ has no arrays of length zero, so a kind of resource without entries is a case
    // of its own for the writer. All four kinds are checked.
    EXPECT_TRUE(table.dialogs.empty());
    EXPECT_TRUE(table.strings.empty());
    EXPECT_TRUE(table.cursors.empty());
    EXPECT_TRUE(table.icons.empty());
}
