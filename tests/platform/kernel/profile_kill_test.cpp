// A save killed at any moment: real processes save the ten options over and
// over and are killed with SIGKILL at random times; the file afterwards is
// always one whole version, and no temporary files pile up.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/kernel/profile.h"
#include "tests/platform/kernel/profile_fixture.h"
#include "tests/support/kill_during.h"

using kernel::Profile;
using kernel::ProfileProblem;
using profile_test::TemporariesIn;
using testing_support::KillDuring;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

constexpr const char* kKeys[] = {"x Speed", "y Speed", "Pictures", "Delete", "LeaveTrace",
                                 "Rubber",  "PixSE",   "PixNE",    "PixNW",  "PixSW"};

// The text around the section must survive as well as the keys.
const std::string kOldText =
    "; kept by hand\r\n[Desktop]\r\nWallpaper=x.bmp\r\n[Quirlo2]\r\nx Speed=1\r\ny Speed=1\r\nPictures=1\r\n"
    "Delete=1\r\nLeaveTrace=1\r\nRubber=1\r\nPixSE=old\r\nPixNE=old\r\nPixNW=old\r\nPixSW=old\r\n[Last]\r\nz=9\r\n";

void SaveVersion(const std::string& path, const char* value)
{
    Profile profile(path.c_str());
    for (const char* key : kKeys)
        profile.SetValue("Quirlo2", key, value);
    ASSERT_EQ(profile.Save(), ProfileProblem::None);
}

// The file as a save of `value` for every key makes it from the old text.
std::string VersionText(const char* value)
{
    TempDir scratch;
    WriteFile(scratch / "v.INI", kOldText);
    SaveVersion(scratch / "v.INI", value);
    return ReadFile(scratch / "v.INI");
}

// One save of all keys, alternating between two versions.
void SaveNextVersion(const std::string& path)
{
    static unsigned round = 0;
    const char* value = round++ % 2 ? "old-but-longer" : "new";
    Profile profile(path.c_str());
    for (const char* key : kKeys)
        profile.SetValue("Quirlo2", key, value);
    profile.Save();
}

}  // namespace

TEST(ProfileKill, EveryKilledSaveLeavesAWholeVersion)
{
    TempDir dir;
    const std::string path = dir / "test.INI";
    WriteFile(path, kOldText);
    const std::string versionA = VersionText("new");
    const std::string versionB = VersionText("old-but-longer");
    ASSERT_NE(versionA, versionB);

    std::mt19937 random(20261224);  // fixed, so a failure can be run again
    std::uniform_int_distribution<int> delayUs(0, 4000);
    for (int attempt = 0; attempt < 120; ++attempt) {
        ASSERT_TRUE(KillDuring([&] { SaveNextVersion(path); }, delayUs(random))) << "attempt " << attempt;
        const std::string text = ReadFile(path);
        ASSERT_TRUE(text == kOldText || text == versionA || text == versionB)
            << "attempt " << attempt << " left a mixed file:\n"
            << text;
        ASSERT_LE(TemporariesIn(dir.path()).size(), 1u) << "temporary files pile up, attempt " << attempt;
    }
    SaveVersion(path, "new");
    EXPECT_EQ(ReadFile(path), versionA);
    EXPECT_TRUE(TemporariesIn(dir.path()).empty()) << "the next save removes what a killed one left";
}
