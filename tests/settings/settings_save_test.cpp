// Saving the ten options as one piece: a save that cannot be done says why
// and leaves the old file, and a save killed at any moment leaves one whole
// version of the file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <random>
#include <set>
#include <string>

#include "platform/afx/winapp.h"
#include "settings/save_problem.h"
#include "settings/saver_settings.h"
#include "tests/support/app_profile_fixture.h"
#include "tests/support/kill_during.h"
#include "tests/support/temp_dir.h"

using kernel::ProfileProblem;
using testing_support::KillDuring;
using testing_support::ReadFile;
using testing_support::ScopedEnv;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

// Holds two of the ten keys, a comment and a second section, so one save has to replace, add and
// preserve at once.
const std::string kOldText = "; mine\n[Quirlo2]\nx Speed=3\nPixSE=old.bmp\n[Other]\nk=v\n";

class SettingsSave : public testing_support::AppProfileTest {
protected:
    // Options in which every one of the ten differs from version to version.
    static SaverSettings Version(int n)
    {
        // Version(42), for example, has speeds 42 and 52, 62 frames, 72 seconds, trace 0, rubber 1
        // and the pictures 420.bmp to 423.bmp.
        SaverSettings s;
        s.nSpeedX = static_cast<std::int16_t>(n);
        s.nSpeedY = static_cast<std::int16_t>(n + 10);
        s.nFramesPerSecond = static_cast<std::int16_t>(n + 20);
        s.nClearSeconds = static_cast<std::uint16_t>(n + 30);
        // The two flags take opposite parities, so neighbouring versions such as 1 and 2 differ in
        // both.
        s.bLeaveTrace = n % 2;
        s.bRubberCorners = (n + 1) % 2;
        for (int heading = 0; heading < kHeadingCount; ++heading)
            s.strPicture[heading] = CString(std::to_string(n * 10 + heading).c_str()) + ".bmp";
        return s;
    }
};

// One way to make a save fail: spoil changes what stands at the profile's path after the old text
// was written there, and problem is the reason the save must then return.
struct FailingCase {
    const char* name;
    std::function<void(const std::string& path)> spoil;
    ProfileProblem problem;
};

// Mode 0444 leaves the file readable, so its old text can still be compared after the refused
// save.
const FailingCase kFailingCases[] = {
    {.name = "read-only file",
     .spoil = [](const std::string& path) { std::filesystem::permissions(path, std::filesystem::perms(0444)); },
     .problem = ProfileProblem::ReadOnly},
    {.name = "a FIFO in its place",
     .spoil =
         [](const std::string& path) {
             // The old file has to go first, because mkfifo fails on a name that exists.
             std::filesystem::remove(path);
             ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
         },
     .problem = ProfileProblem::NotAFile},
    {.name = "a folder in its place",
     .spoil =
         [](const std::string& path) {
             std::filesystem::remove(path);
             std::filesystem::create_directory(path);
         },
     .problem = ProfileProblem::NotAFile},
};

}  // namespace

TEST_F(SettingsSave, AFailedSaveSaysWhyAndLeavesTheFile)
{
    for (const FailingCase& c : kFailingCases) {
        SCOPED_TRACE(c.name);
        // Clears what the case before left behind. A folder under the profile's name would stop
        // WriteIni, and opening a FIFO for writing could block.
        std::filesystem::remove_all(Folder());
        WriteIni(kOldText);
        c.spoil(IniPath());
        // symlink_status looks at the entry without opening it, so a FIFO does no harm here. An
        // unchanged type shows that the save did not put a regular file in its place.
        const auto typeBefore = std::filesystem::symlink_status(IniPath()).type();
        EXPECT_EQ(WriteSettings(Version(42)), c.problem);
        EXPECT_EQ(std::filesystem::symlink_status(IniPath()).type(), typeBefore);
        // Only a regular file is read back: reading a FIFO that nobody writes to would hang the
        // test.
        if (typeBefore == std::filesystem::file_type::regular) {
            EXPECT_EQ(ReadFile(IniPath()), kOldText);
        }
        // The spoiled entry itself is the one name expected in the folder.
        std::size_t names = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(Folder()))
            ++names;
        EXPECT_EQ(names, 1u) << "no temporary file is left";
    }
}

TEST_F(SettingsSave, APicturePathWithALineBreakStopsTheWholeSave)
{
    // A file name may hold a line break; written as it is, it would add keys.
    WriteIni(kOldText);
    SaverSettings s = Version(42);
    // Written raw, this would end the PixNW line after "evil" and add a section line and a
    // Pictures line of its own. The other nine values are good, yet none of them may reach the
    // file.
    s.strPicture[NW] = "evil\n[Quirlo2]\nPictures=999.bmp";
    EXPECT_EQ(WriteSettings(s), ProfileProblem::BadEntry);
    EXPECT_EQ(ReadFile(IniPath()), kOldText);
}

TEST_F(SettingsSave, AGoodSaveWritesAllTenKeysAtOnce)
{
    WriteIni(kOldText);
    EXPECT_EQ(WriteSettings(Version(42)), ProfileProblem::None);
    // x Speed and PixSE change where they stand. The eight new keys go to the end of their
    // section, before [Other], not to the end of the file.
    EXPECT_EQ(ReadFile(IniPath()),
              "; mine\n[Quirlo2]\nx Speed=42\nPixSE=420.bmp\ny Speed=52\nPictures=62\nDelete=72\nLeaveTrace=0\n"
              "Rubber=1\nPixNE=421.bmp\nPixNW=422.bmp\nPixSW=423.bmp\n[Other]\nk=v\n");
}

TEST_F(SettingsSave, EveryReasonHasItsOwnWordsAfterTheMessage)
{
    const ProfileProblem problems[] = {
        ProfileProblem::NotAFile,   ProfileProblem::TooLarge, ProfileProblem::Utf16,
        ProfileProblem::CannotRead, ProfileProblem::ReadOnly, ProfileProblem::AccessDenied,
        ProfileProblem::NoFolder,   ProfileProblem::DiskFull, ProfileProblem::CannotWrite,
        ProfileProblem::BadEntry,   ProfileProblem::Unreplaceable, ProfileProblem::ForeignLink,
        ProfileProblem::NoHome,
    };
    const std::string heading = "Die Einstellungen konnten nicht gespeichert werden.\n";
    std::set<std::string> reasons;
    for (ProfileProblem problem : problems) {
        const std::string message = SaveFailureMessage(problem).str();
        ASSERT_EQ(message.rfind(heading, 0), 0u) << message;
        EXPECT_EQ(message.substr(heading.size()), DescribeSaveProblem(problem));
        reasons.insert(DescribeSaveProblem(problem));
    }
    EXPECT_EQ(reasons.size(), std::size(problems)) << "two problems share their words";
}

TEST_F(SettingsSave, AKilledSaveLeavesTheOldOrTheNewOptions)
{
    // Both texts are taken from real saves over the same base. After the first save all ten keys
    // have their places, so later saves can only alternate between these two texts.
    WriteIni(kOldText);
    ASSERT_EQ(WriteSettings(Version(1)), ProfileProblem::None);
    const std::string versionOne = ReadFile(IniPath());
    ASSERT_EQ(WriteSettings(Version(2)), ProfileProblem::None);
    const std::string versionTwo = ReadFile(IniPath());

    // The fixed seed repeats the same delays in each run, though the point a save has reached when
    // the kill comes still varies.
    std::mt19937 random(1224);
    std::uniform_int_distribution<int> delayUs(0, 3000);
    int round = 0;
    for (int attempt = 0; attempt < 60; ++attempt) {
        // The counter advances only in the child's copy of memory. In the parent it stays 0, so
        // each child begins with version 1 and then alternates 2, 1, 2 until it is killed.
        ASSERT_TRUE(KillDuring([&] { WriteSettings(Version(1 + round++ % 2)); }, delayUs(random)));
        const std::string text = ReadFile(IniPath());
        ASSERT_TRUE(text == versionOne || text == versionTwo) << "attempt " << attempt << ":\n" << text;
    }
}
