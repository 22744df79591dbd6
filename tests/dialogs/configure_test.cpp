// Configuration mode: the options file filled into the dialog, and written
// back whole after OK, and not at all after anything else.
#include <gtest/gtest.h>

#include "tests/dialogs/configure_fixture.h"

using namespace testing_support;

namespace {

const std::vector<std::string> kDefaultsInOrder = {
    "[Quirlo2]", "x Speed=20",         "y Speed=10",         "Pictures=16",        "Delete=0",          "LeaveTrace=0",
    "Rubber=0",  "PixSE=QRLO2_SE.BMP", "PixNE=QRLO2_NE.BMP", "PixNW=QRLO2_NW.BMP", "PixSW=QRLO2_SW.BMP"};

}  // namespace

TEST_F(ConfigureFixture, OkWithNothingChangedWritesAllTenKeysInOrder)
{
    EXPECT_EQ(RunConfigure("100 key RETURN\n"), 0);
    ASSERT_TRUE(FileExists(IniPath()));
    EXPECT_EQ(IniLines(), kDefaultsInOrder);
}

TEST_F(ConfigureFixture, CancelLeavesAMissingFileMissing)
{
    EXPECT_EQ(RunConfigure("100 key ESCAPE\n"), 0);
    EXPECT_FALSE(FileExists(IniPath()));
}

// A headless run whose time runs out while the dialog is open ends as any
// such run does, with 124, and writes nothing.
TEST_F(ConfigureFixture, TimeRunningOutDuringTheDialogEndsWith124)
{
    EXPECT_EQ(RunConfigure(""), 124);
    EXPECT_FALSE(FileExists(IniPath()));
}

// Every option goes into the dialog and comes back out in its own key: each
// has a value of its own, so a mix-up would show.
TEST_F(ConfigureFixture, OkKeepsEveryOptionWhereItStands)
{
    WriteIni(
        "; mine\n[Other]\nx Speed=1\n[Quirlo2]\nPixSW=d.bmp\nRubber=1\nx Speed=33\ny Speed=44\nPictures=25\n"
        "Delete=3600\nLeaveTrace=1\nPixSE=a.bmp\nPixNE=\nPixNW=C:\\LOGOS\\c.bmp\n");
    EXPECT_EQ(RunConfigure("100 key RETURN\n"), 0);
    EXPECT_EQ(IniLines(),
              (std::vector<std::string>{"; mine", "[Other]", "x Speed=1", "[Quirlo2]", "PixSW=d.bmp", "Rubber=1",
                                        "x Speed=33", "y Speed=44", "Pictures=25", "Delete=3600", "LeaveTrace=1",
                                        "PixSE=a.bmp", "PixNE=", "PixNW=C:\\LOGOS\\c.bmp"}));
}

// A state no check box has is shown unchecked and written as 0.
TEST_F(ConfigureFixture, CheckBoxStatesAreWrittenAsZeroOrOne)
{
    WriteIni("[Quirlo2]\nLeaveTrace=7\nRubber=-1\n");
    EXPECT_EQ(RunConfigure("100 key RETURN\n"), 0);
    std::vector<std::string> lines = IniLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "LeaveTrace=0"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Rubber=0"), lines.end());
}

namespace {

struct NotWritten {
    std::string name;
    std::string script;
};

void PrintTo(const NotWritten& c, std::ostream* out)
{
    *out << c.name;
}

class ConfigureWritesNothing : public ConfigureFixture, public ::testing::WithParamInterface<NotWritten> {};

// Edits first: a ticked box, a new speed and a new picture.
std::string AfterEdits(const std::string& ending)
{
    ScriptWriter script;
    script.Line("key alt+S").Replace('X', "33").Replace('1', "NEU.BMP");
    std::istringstream lines(ending);
    for (std::string line; std::getline(lines, line);)
        script.Line(line);
    return script.Text();
}

}  // namespace

TEST_P(ConfigureWritesNothing, FileStaysAsItWas)
{
    const std::string before = "; kept as it is\r\n[Quirlo2]\r\nx Speed=20\r\nRubber=0\r\n";
    WriteIni(before);
    EXPECT_EQ(RunConfigure(GetParam().script), 0);
    EXPECT_EQ(ReadFile(IniPath()), before);
}

// From the first picture field, "Abbrechen" is the fifth tab stop.
INSTANTIATE_TEST_SUITE_P(
    Ways, ConfigureWritesNothing,
    ::testing::Values(NotWritten{"Abbrechen", AfterEdits("key TAB\nkey TAB\nkey TAB\nkey TAB\nkey TAB\nkey SPACE")},
                      NotWritten{"Escape", AfterEdits("key ESCAPE")}, NotWritten{"Close", AfterEdits("close")},
                      NotWritten{"a failed check, then Escape",
                                 AfterEdits("key alt+B\nkey END\nkey BACK\nkey BACK\ntext abc\nkey RETURN\n"
                                            "key RETURN\nkey ESCAPE")}));
