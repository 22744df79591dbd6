/*
 * Checks how the saver's options pass between a SaverSettings value and the [Quirlo2] section of a
 * profile file. The fixture tests that touch the file put its text in place with WriteIni or leave
 * it missing, call ReadSettings or WriteSettings, and then compare single values or the whole
 * text. Comparing whole texts also fixes the order of the keys and the lines a save must leave
 * alone.
 */
#include "settings/saver_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/afx/winapp.h"
#include "tests/support/app_profile_fixture.h"
#include "tests/support/temp_dir.h"

using testing_support::FileExists;
using testing_support::ReadFile;
using testing_support::ScopedEnv;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

using Settings = testing_support::AppProfileTest;

// The order matters as much as the values, since the text is compared byte for byte after a save
// into a missing file.
const char* const kAllDefaults =
    "[Quirlo2]\nx Speed=20\ny Speed=10\nPictures=16\nDelete=0\nLeaveTrace=0\nRubber=0\n"
    "PixSE=QRLO2_SE.BMP\nPixNE=QRLO2_NE.BMP\nPixNW=QRLO2_NW.BMP\nPixSW=QRLO2_SW.BMP\n";

}  // namespace

TEST(ProfileName, ComesFromTheModuleFileName)
{
    EXPECT_EQ(CWinApp::ProfileNameFromModule("/usr/bin/quirlo"), "quirlo.INI");
    // A backslash ends a folder name as a slash does, and the old extension is replaced rather
    // than kept in front of .INI.
    EXPECT_EQ(CWinApp::ProfileNameFromModule("C:\\WINDOWS\\LOGO.SCR"), "LOGO.INI");
    EXPECT_EQ(CWinApp::ProfileNameFromModule("/opt/q/quirlo.bin"), "quirlo.INI");
    // A leading dot starts the name, not an extension, so nothing is cut.
    EXPECT_EQ(CWinApp::ProfileNameFromModule("/home/u/.hidden"), ".hidden.INI");
}

TEST_F(Settings, TheRunningProgramsNameGivesTheProfile)
{
    // The name follows the test executable, so renaming that program changes the expected text.
    EXPECT_STREQ(m_app.m_pszProfileName, "settings_tests.INI");
}

TEST_F(Settings, DefaultsWithoutAFile)
{
    SaverSettings s = ReadSettings();
    EXPECT_EQ(s.nSpeedX, 20);
    EXPECT_EQ(s.nSpeedY, 10);
    EXPECT_EQ(s.nFramesPerSecond, 16);
    EXPECT_EQ(s.nClearSeconds, 0);
    EXPECT_EQ(s.bLeaveTrace, 0);
    EXPECT_EQ(s.bRubberCorners, 0);
    EXPECT_EQ(s.strPicture[SE], "QRLO2_SE.BMP");
    EXPECT_EQ(s.strPicture[NE], "QRLO2_NE.BMP");
    EXPECT_EQ(s.strPicture[NW], "QRLO2_NW.BMP");
    EXPECT_EQ(s.strPicture[SW], "QRLO2_SW.BMP");
    EXPECT_FALSE(FileExists(IniPath()));  // reading creates nothing
}

TEST_F(Settings, ValuesFromTheFile)
{
    // Left out on purpose are y Speed and PixSE, which must fall back to their defaults one by
    // one. The values -7, 0 and 3600 must come back unclamped.
    WriteIni("[Quirlo2]\nx Speed=-7\nPictures=0\nDelete=3600\nRubber=1\nPixNE=\nPixSW=" + std::string(300, 'w') + "\n");
    SaverSettings s = ReadSettings();
    EXPECT_EQ(s.nSpeedX, -7);
    EXPECT_EQ(s.nSpeedY, 10);
    EXPECT_EQ(s.nFramesPerSecond, 0);
    EXPECT_EQ(s.nClearSeconds, 3600);
    EXPECT_EQ(s.bRubberCorners, 1);
    EXPECT_EQ(s.strPicture[NE], "");  // present but empty: not the default
    EXPECT_EQ(s.strPicture[SE], "QRLO2_SE.BMP");
    // A value of 300 characters is cut to 259, not refused.
    EXPECT_EQ(s.strPicture[SW].GetLength(), 259);
}

TEST_F(Settings, WritingDefaultsIntoAMissingFileGivesTheTenKeysInOrder)
{
    WriteSettings(ReadSettings());
    EXPECT_EQ(ReadFile(IniPath()), kAllDefaults);
}

TEST_F(Settings, RewritingKeepsOtherSectionsCommentsAndUnknownKeys)
{
    // PixSW stands before x Speed here: keys already present keep their places, and the missing
    // ones follow at the end of the section in the default order.
    WriteIni("; hand-written\n[Desktop]\nWallpaper=x.bmp\n[Quirlo2]\nPixSW=mine.bmp\nColour=7\nx Speed=3\n");
    SaverSettings s = ReadSettings();
    s.nSpeedY = 55;
    s.nClearSeconds = 3600;
    WriteSettings(s);
    EXPECT_EQ(ReadFile(IniPath()),
              "; hand-written\n[Desktop]\nWallpaper=x.bmp\n[Quirlo2]\nPixSW=mine.bmp\nColour=7\nx Speed=3\n"
              "y Speed=55\nPictures=16\nDelete=3600\nLeaveTrace=0\nRubber=0\nPixSE=QRLO2_SE.BMP\n"
              "PixNE=QRLO2_NE.BMP\nPixNW=QRLO2_NW.BMP\n");
}

TEST_F(Settings, AWriteThatCannotBeDoneLeavesTheOldFile)
{
    WriteIni("[Quirlo2]\nx Speed=3\n");
    const std::string before = ReadFile(IniPath());
    // Turn the folder into a path through a regular file for the write.
    TempDir blocked;
    // With a regular file named quirlo where the profile's folder belongs, no profile can be
    // opened or created below it.
    WriteFile(blocked / "quirlo", "file, not folder");
    {
        // The variable points to the blocked folder only within this block. After it, ReadSettings
        // finds the fixture's own file again.
        ScopedEnv xdg("XDG_CONFIG_HOME", blocked.path());
        SaverSettings s = ReadSettings();
        s.nSpeedX = 99;
        WriteSettings(s);
        EXPECT_EQ(ReadFile(blocked / "quirlo"), "file, not folder");
    }
    EXPECT_EQ(ReadFile(IniPath()), before);
    EXPECT_EQ(ReadSettings().nSpeedX, 3);
}
