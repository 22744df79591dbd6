// Malformed scripts: each gives one message naming the file and line where
// the problem is, and nothing hangs or crashes on hostile input.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/support/temp_dir.h"
#include "tests/tools/rc/image_fixtures.h"
#include "tools/rc/compiler.h"

using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

// Holds a table of broken scripts and runs one test per row. The test writes the row's script and
// any further files into a temporary folder, compiles main.rc from there, and compares the
// reported file, line and message with the row. A separate test covers a script that does not
// exist, where there is no line to report. To add a case, add a row; the test body needs no change
// as long as one error is expected.
struct ErrorCase {
    std::string name;
    std::string script;                         // main.rc
    std::map<std::string, std::string> others;  // further files beside it
    std::string file;                           // the file the message names
    int line;
    std::string message;  // part of the message
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// ErrorCase. A failing row is then shown by its name instead of as a dump of the struct.
void PrintTo(const ErrorCase& c, std::ostream* out)
{
    *out << c.name;
}

const std::string kDialogStart = "1 DIALOG 0, 0, 10, 10\nBEGIN\n";

// Nested(2) gives "((1))". The depth must not be negative, since the cast would turn it into a
// huge length.
std::string Nested(int depth)
{
    return std::string(static_cast<std::size_t>(depth), '(') + "1" + std::string(static_cast<std::size_t>(depth), ')');
}

// Copies by range, not as a C string, so the zero bytes of an image file survive in the text map
// of a row.
std::string BinaryText(const std::vector<std::uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

const ErrorCase kErrorCases[] = {
    {"string not closed", "STRINGTABLE BEGIN\n1, \"open\nEND\n", {}, "main.rc", 2, "string not closed on its line"},
    {"comment not closed", "// fine\n/* open\n\n", {}, "main.rc", 2, "comment not closed"},
    {"unknown escape", "STRINGTABLE BEGIN 1, \"C:\\LOGOS\" END\n", {}, "main.rc", 1, "unknown escape sequence '\\L'"},
    {"not utf-8", "STRINGTABLE BEGIN\n1, \"L\xF6schen\"\nEND\n", {}, "main.rc", 2, "not valid UTF-8"},
    {"stray character", "STRINGTABLE BEGIN\n1 @ \"x\"\nEND\n", {}, "main.rc", 2, "unexpected character '@'"},
    {"number too large", "STRINGTABLE BEGIN 0x100000000 \"x\" END", {}, "main.rc", 1, "number too large"},
    {"malformed number", "STRINGTABLE BEGIN 12ab \"x\" END", {}, "main.rc", 1, "malformed number '12ab'"},
    {"undefined name", "\n\nIDD_MISSING DIALOG 0, 0, 1, 1 BEGIN END\n", {}, "main.rc", 3, "unknown name 'IDD_MISSING'"},
    {"unknown resource type", "131 MENU BEGIN END\n", {}, "main.rc", 1, "expected DIALOG, CURSOR or ICON"},
    {"resource id zero", "0 DIALOG 0, 0, 1, 1 BEGIN END\n", {}, "main.rc", 1, "resource id 0 is out of range"},
    {"missing comma", "1 DIALOG 0, 0 10, 10\nBEGIN END\n", {}, "main.rc", 1, "expected ',' after the dialog's y"},
    {"unknown dialog option",
     "1 DIALOG 0, 0, 10, 10\nMENU 5\nBEGIN END\n",
     {},
     "main.rc",
     2,
     "expected STYLE, CAPTION, FONT or BEGIN"},
    {"unknown control",
     kDialogStart + "  LTEXT \"a\", 1, 0, 0, 1, 1\n  LISTBOX 5, 0, 0, 1, 1\nEND\n",
     {},
     "main.rc",
     4,
     "expected a control or END, found 'LISTBOX'"},
    {"unknown class",
     kDialogStart + "CONTROL \"a\", 1, \"Slider\", 0, 0, 0, 1, 1\nEND\n",
     {},
     "main.rc",
     3,
     "unknown control class \"Slider\""},
    {"texts in messages stay on one line",
     kDialogStart + "CONTROL \"a\", 1, \"Butto\\n\", 0, 0, 0, 1, 1\nEND\n",
     {},
     "main.rc",
     3,
     "unknown control class \"Butto\\n\" ("},
    {"long texts in messages are cut",
     "130 CURSOR \"" + std::string(50, 'a') + "\\n.cur\"\n",
     {},
     "main.rc",
     1,
     "cannot read cursor file '" + std::string(40, 'a') + "...'"},
    {"control id too large",
     kDialogStart + "LTEXT \"a\", 70000, 0, 0, 1, 1\nEND\n",
     {},
     "main.rc",
     3,
     "control id 70000 is out of range"},
    {"coordinate too large",
     kDialogStart + "LTEXT \"a\", 1, 40000, 0, 1, 1\nEND\n",
     {},
     "main.rc",
     3,
     "x 40000 is out of range"},
    {"text missing",
     kDialogStart + "PUSHBUTTON 1, 0, 0, 1, 1\nEND\n",
     {},
     "main.rc",
     3,
     "expected the control's text in quotes, found '1'"},
    {"dialog not closed",
     kDialogStart + "LTEXT \"a\", 1, 0, 0, 1, 1\n",
     {},
     "main.rc",
     3,
     "dialog 1 (line 1) not closed with END"},
    {"string table not closed", "STRINGTABLE BEGIN\n1 \"a\"\n", {}, "main.rc", 2, "string table not closed"},
    {"duplicate dialog",
     "5 DIALOG 0,0,1,1 BEGIN END\n\n5 DIALOG 0,0,1,1 BEGIN END\n",
     {},
     "main.rc",
     3,
     "dialog 5 is defined twice (first on line 1)"},
    {"duplicate string",
     "STRINGTABLE BEGIN\n1 \"a\"\n1 \"b\"\nEND\n",
     {},
     "main.rc",
     3,
     "string 1 is defined twice (first on line 2)"},
    {"unsupported directive", "#define A 1\n#if A\n#endif\n", {}, "main.rc", 2, "unsupported directive '#if'"},
    {"macro with parameters", "#define F(x) x\n", {}, "main.rc", 1, "macros with parameters are not supported"},
    {"missing include", "\n#include \"nowhere.h\"\n", {}, "main.rc", 2, "cannot find include file 'nowhere.h'"},
    {"error inside a header",
     "#include \"ids.h\"\n",
     {{"ids.h", "#define A 1\n#define B \"open\n"}},
     "ids.h",
     2,
     "string not closed"},
    {"header that includes itself",
     "#include \"loop.h\"\n",
     {{"loop.h", "#include \"loop.h\"\n"}},
     "loop.h",
     1,
     "includes nested too deeply"},
    {"self-referring name", "#define A A\nA DIALOG 0, 0, 1, 1 BEGIN END\n", {}, "main.rc", 2, "unknown name 'A'"},
    {"deep parentheses",
     "STRINGTABLE BEGIN " + Nested(200) + " \"x\" END\n",
     {},
     "main.rc",
     1,
     "expression nested too deeply"},
    {"cursor file missing", "\n130 CURSOR \"gone.cur\"\n", {}, "main.rc", 2, "cannot read cursor file 'gone.cur'"},
    {"cursor file name unquoted", "130 CURSOR gone\n", {}, "main.rc", 1, "expected the cursor's file name in quotes"},
    {"cursor file broken",
     "130 CURSOR \"bad.cur\"\n",
     {{"bad.cur", "not a cursor"}},
     "main.rc",
     1,
     "cursor file 'bad.cur': not an icon or cursor file"},
    {"icon file given as cursor",
     "130 CURSOR \"a.ico\"\n",
     {{"a.ico", BinaryText(fixtures::IconFile4Bit())}},
     "main.rc",
     1,
     "an icon file, not a cursor"},
    {"duplicate icon",
     "2 ICON \"a.ico\"\n2 ICON \"a.ico\"\n",
     {{"a.ico", BinaryText(fixtures::IconFile4Bit())}},
     "main.rc",
     2,
     "icon 2 is defined twice"},
};

// Empty because the rows carry all the data; it just binds the row type to the test.
class RcError : public ::testing::TestWithParam<ErrorCase> {};

}  // namespace

TEST_P(RcError, NamesFileAndLine)
{
    const ErrorCase& c = GetParam();
    TempDir dir;
    WriteFile(dir / "main.rc", c.script);
    // The further files must exist before the compile starts, because includes and images are
    // looked up while the script is being read.
    for (const auto& [name, text] : c.others)
        WriteFile(dir / name, text);
    rc::CompileResult result = rc::CompileScript(dir / "main.rc", {});
    // Stops the test here when the script compiles, because the lines below dereference the error.
    ASSERT_TRUE(result.error) << "compiled without an error";
    // The error holds the full path, not the bare name written in the row.
    EXPECT_EQ(result.error->file, dir / c.file);
    EXPECT_EQ(result.error->line, c.line);
    // Searches for a part, so a row may leave out the rest of the wording; the "string not closed"
    // row for ids.h leaves out "on its line".
    EXPECT_NE(result.error->message.find(c.message), std::string::npos) << "got: " << result.error->message;
    EXPECT_EQ(result.error->message.find('\n'), std::string::npos) << "a message is one line";
    // The slash binds tighter than the plus, so the path is complete before the rest is appended.
    // For the row with the unknown escape this gives the path of main.rc, then ":1: " and the
    // message.
    EXPECT_EQ(result.error->Format(), dir / c.file + ":" + std::to_string(c.line) + ": " + result.error->message);
}

// The generated tests are numbered by position, so a row inserted in the middle renumbers those
// after it, which matters to anyone who filters by test number.
INSTANTIATE_TEST_SUITE_P(Scripts, RcError, ::testing::ValuesIn(kErrorCases));

TEST(RcErrors, MissingScript)
{
    TempDir dir;
    rc::CompileResult result = rc::CompileScript(dir / "none.rc", {});
    ASSERT_TRUE(result.error);
    // With no script there is no line to name, so the text goes straight from the path to the
    // reason, without a line number between them.
    EXPECT_EQ(result.error->Format(), dir / "none.rc" + ": cannot read the script");
}
