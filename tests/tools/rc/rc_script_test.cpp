// Whole scripts: dialog headers, the string table, the preprocessor, and the
// image files a script names.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/user/styles.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/rc/image_fixtures.h"
#include "tools/rc/compiler.h"

using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

// Compiles complete, valid scripts and checks the resulting script object: dialog headers,
// strings, macros, includes and image files. Tests that need no other file pass their text through
// this helper, while those with includes or images write a small folder tree and compile from
// disk. Results come back as lists, so tests check a list's size before they index it.
rc::Script Compile(const std::string& text)
{
    rc::CompileResult result = rc::CompileScriptText(text, "script.rc", {});
    // The message after << is evaluated only on failure, so the error is dereferenced just when
    // there is one. An ASSERT is not possible in a function that returns a value; on failure the
    // caller goes on with whatever script came back.
    EXPECT_FALSE(result.error) << result.error->Format();
    return result.script;
}

// The fields after the header are the expected results. Without a FONT line the point size is 0
// and the face name empty.
struct DialogCase {
    std::string name;
    std::string header;  // the lines between the DIALOG line and BEGIN
    std::uint32_t style;
    std::string caption;
    std::uint16_t pointSize;
    std::string faceName;
};

void PrintTo(const DialogCase& c, std::ostream* out)
{
    *out << c.name;
}

// FONT adds DS_SETFONT to the style even though no script here writes it. A STYLE line replaces
// the default style completely. In the last row NOT takes WS_POPUP out again, so just DS_SETFONT
// remains, and the font flag has to survive a STYLE that comes after FONT. The umlaut literals are
// split because the b and e of "ber" are hex digits and would otherwise be read as part of the
// escape.
const DialogCase kDialogCases[] = {
    {"all three options",
     "STYLE DS_MODALFRAME | WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU\n"
     "CAPTION \"Konfiguration einstellen\"\nFONT 8, \"MS Sans Serif\"",
     DS_MODALFRAME | WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_SETFONT, "Konfiguration einstellen", 8,
     "MS Sans Serif"},
    {"no style gives the platform default", "CAPTION \"x\"", WS_POPUP | WS_BORDER | WS_SYSMENU, "x", 0, ""},
    {"a style replaces the default", "STYLE WS_POPUP", WS_POPUP, "", 0, ""},
    {"a font adds DS_SETFONT", "STYLE WS_POPUP\nFONT 10, \"Face\"", WS_POPUP | DS_SETFONT, "", 10, "Face"},
    {"options in any order, umlauts kept",
     "FONT 8, \"F\"\nCAPTION \"Info \xC3\xBC"
     "ber\"\nSTYLE WS_POPUP | NOT WS_POPUP",
     DS_SETFONT,
     "Info \xC3\xBC"
     "ber",
     8, "F"},
};

class RcDialog : public ::testing::TestWithParam<DialogCase> {};

}  // namespace

TEST_P(RcDialog, Header)
{
    const DialogCase& c = GetParam();
    // The id and the four coordinates are all different, so two swapped fields cannot go
    // unnoticed. The header goes between the DIALOG line and BEGIN, on lines of its own.
    rc::Script script = Compile("131 DIALOG 100, 101, 203, 246\n" + c.header + "\nBEGIN\nEND\n");
    ASSERT_EQ(script.dialogs.size(), 1u);
    const rc::DialogEntry& dialog = script.dialogs[0];
    EXPECT_EQ(dialog.id, 131);
    EXPECT_EQ(dialog.x, 100);
    EXPECT_EQ(dialog.y, 101);
    EXPECT_EQ(dialog.cx, 203);
    EXPECT_EQ(dialog.cy, 246);
    EXPECT_EQ(dialog.style, c.style) << std::hex << dialog.style;
    EXPECT_EQ(dialog.caption, c.caption);
    EXPECT_EQ(dialog.pointSize, c.pointSize);
    EXPECT_EQ(dialog.faceName, c.faceName);
    EXPECT_TRUE(dialog.items.empty());
}

INSTANTIATE_TEST_SUITE_P(Headers, RcDialog, ::testing::ValuesIn(kDialogCases));

TEST(RcStringTable, IdsTextsAndOrder)
{
    rc::Script script = Compile(
        "STRINGTABLE\n"
        "BEGIN\n"
        "    74, \"Rasterbilder (*.bmp) | *.bmp ||\"\n"
        "    5   \"Version f\xC3\xBCr 16-Bit Windows\"  // the comma is optional\n"
        "    57344, \"Quirlo de Luxe\"\n"
        "END\n"
        "STRINGTABLE { 1, \"a \"\"quoted\"\" \\\\ word\" 0x10 \"tab\\there\" }\n");
    ASSERT_EQ(script.strings.size(), 5u);
    // Handed out in ascending order, whatever the script's order.
    std::vector<std::uint16_t> ids;
    for (const auto& entry : script.strings)
        ids.push_back(entry.id);
    // 0x10 comes out as 16 and sorts between 5 and 74. 57344 does not fit a signed 16-bit number,
    // so ids have to be unsigned.
    EXPECT_EQ(ids, (std::vector<std::uint16_t>{1, 5, 16, 74, 57344}));
    EXPECT_EQ(script.strings[0].text, "a \"quoted\" \\ word");
    EXPECT_EQ(script.strings[1].text, "Version f\xC3\xBCr 16-Bit Windows");
    EXPECT_EQ(script.strings[2].text, "tab\there");
    EXPECT_EQ(script.strings[3].text, "Rasterbilder (*.bmp) | *.bmp ||");
    EXPECT_EQ(script.strings[4].text, "Quirlo de Luxe");
}

TEST(RcPreprocessor, DefinesIncludesAndComments)
{
    TempDir dir;
    WriteFile(dir / "ids.h",
              "// ids shared with the program\n#pragma once\n#define IDD_MAIN 131\n#define IDC_NAME 1002\n"
              "#define IDS_TITLE (IDD_MAIN + 1)\n");
    // Names take the value they have at the point of use: the dialog's IDC_NAME is 1002, and the
    // one in the string table, after the #undef, is 7. MY_STYLE expands to several tokens, so a
    // macro is more than a single number.
    WriteFile(dir / "main.rc",
              "#include \"ids.h\"\n#include \"ids.h\"  /* once only */\n#pragma code_page(65001)\n"
              "#define MY_STYLE WS_POPUP | WS_CAPTION\n"
              "IDD_MAIN DIALOG 0, 0, 10, 10 STYLE MY_STYLE BEGIN EDITTEXT IDC_NAME, 1, 2, 3, 4 END\n"
              "#undef IDC_NAME\n#define IDC_NAME 7\n"
              "STRINGTABLE BEGIN IDS_TITLE, \"t\" IDC_NAME, \"seven\" END\n");
    rc::CompileResult result = rc::CompileScript(dir / "main.rc", {});
    ASSERT_FALSE(result.error) << result.error->Format();
    ASSERT_EQ(result.script.dialogs.size(), 1u);
    EXPECT_EQ(result.script.dialogs[0].id, 131);
    EXPECT_EQ(result.script.dialogs[0].style, WS_POPUP | WS_CAPTION);
    EXPECT_EQ(result.script.dialogs[0].items.at(0).id, 1002);
    ASSERT_EQ(result.script.strings.size(), 2u);
    // Sorted by id, so 7 comes before IDS_TITLE, which is 131 + 1 = 132, although the script lists
    // them the other way round.
    EXPECT_EQ(result.script.strings[0].id, 7);
    EXPECT_EQ(result.script.strings[1].id, 132);
    // The script comes first, and the header appears once although it is included twice.
    EXPECT_EQ(result.script.dependencies, (std::vector<std::string>{dir / "main.rc", dir / "ids.h"}));
}

TEST(RcPreprocessor, IncludeDirectoriesAreSearchedAfterTheScriptsFolder)
{
    TempDir dir;
    std::filesystem::create_directories(dir / "inc");
    std::filesystem::create_directories(dir / "src");
    WriteFile(dir / "inc/ids.h", "#define ID 5\n");
    // The header lies in inc and not beside the script, so it can be found only through the
    // directory passed in the options.
    WriteFile(dir / "src/main.rc", "#include <ids.h>\nSTRINGTABLE BEGIN ID \"x\" END\n");
    rc::CompileResult result = rc::CompileScript(dir / "src/main.rc", rc::CompileOptions{{dir / "inc"}});
    ASSERT_FALSE(result.error) << result.error->Format();
    ASSERT_EQ(result.script.strings.size(), 1u);
    EXPECT_EQ(result.script.strings[0].id, 5);
}

TEST(RcImages, CursorAndIconFilesBesideTheScript)
{
    TempDir dir;
    std::filesystem::create_directories(dir / "art");
    WriteFile(dir / "art/blank.cur", fixtures::CursorFile(32, 32, 0, 0, {}));
    WriteFile(dir / "art/dot.ico", fixtures::IconFile4Bit());
    // After both levels of escaping the cursor's path holds one backslash, while the icon's uses a
    // forward slash. Both must find their file on any platform.
    WriteFile(dir / "main.rc", "130 CURSOR \"art\\\\blank.cur\"\n2 ICON \"art/dot.ico\"\n");
    rc::CompileResult result = rc::CompileScript(dir / "main.rc", {});
    ASSERT_FALSE(result.error) << result.error->Format();
    ASSERT_EQ(result.script.cursors.size(), 1u);
    const rc::CursorEntry& cursor = result.script.cursors[0];
    EXPECT_EQ(cursor.id, 130);
    EXPECT_EQ(cursor.width, 32);
    EXPECT_EQ(cursor.height, 32);
    // 32 x 32 bits are 128 bytes. AND bits of 1 with XOR bits of 0 leave the screen untouched,
    // which is what a cursor without painted rows means.
    EXPECT_EQ(cursor.andMask, std::vector<std::uint8_t>(128, 0xFF));
    EXPECT_EQ(cursor.xorMask, std::vector<std::uint8_t>(128, 0x00));
    ASSERT_EQ(result.script.icons.size(), 1u);
    EXPECT_EQ(result.script.icons[0].id, 2);
    EXPECT_EQ(result.script.icons[0].width, fixtures::kIcon4BitSize);
    // The script, the cursor and the icon: image files count as dependencies just as headers do.
    ASSERT_EQ(result.script.dependencies.size(), 3u);
    // Listed with a forward slash, although the script wrote a backslash.
    EXPECT_EQ(result.script.dependencies[1], dir / "art/blank.cur");
}
