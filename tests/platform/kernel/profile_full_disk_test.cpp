// Saving onto a small file system of our own that is full or read-only: the
// save reports why, the old file stays, and nothing is left behind. Needs
// the right to mount; the tests say so and skip where it is missing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/kernel/profile.h"
#include "tests/platform/kernel/profile_fixture.h"
#include "tests/support/skips.h"

using kernel::Profile;
using kernel::ProfileProblem;
using profile_test::NamesIn;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

const std::string kOldText = "[Quirlo2]\nx Speed=1\n";

// A 64 KiB tmpfs mounted on a folder of the test, unmounted at the end.
class SmallDisk {
public:
    SmallDisk()
    {
        if (::mount("tmpfs", m_dir.path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0755") == 0)
            m_bMounted = true;
        else
            m_error = std::strerror(errno);
    }
    ~SmallDisk()
    {
        if (m_bMounted) ::umount2(m_dir.path().c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Mounted() const { return m_bMounted; }
    const std::string& Error() const { return m_error; }
    std::string operator/(const std::string& name) const { return m_dir / name; }
    const std::string& Path() const { return m_dir.path(); }

    // Fills every free block with one file.
    void Fill() const
    {
        int fd = ::open((m_dir / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        std::vector<char> block(4096, 'f');
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        ASSERT_EQ(errno, ENOSPC);
        ::close(fd);
    }
    bool Remount(unsigned long flags) const
    {
        return ::mount("tmpfs", m_dir.path().c_str(), "tmpfs", MS_REMOUNT | MS_NOSUID | MS_NODEV | flags, "size=64k") ==
               0;
    }

private:
    TempDir m_dir;
    bool m_bMounted = false;
    std::string m_error;
};

struct DiskCase {
    const char* name;
    std::function<void(const SmallDisk&)> spoil;  // makes the save impossible
    std::function<void(const SmallDisk&)> mend;   // makes it possible again
    ProfileProblem problem;
};

const DiskCase kDiskCases[] = {
    {.name = "full",
     .spoil = [](const SmallDisk& disk) { disk.Fill(); },
     .mend = [](const SmallDisk& disk) { ASSERT_EQ(::unlink((disk / "filler").c_str()), 0); },
     .problem = ProfileProblem::DiskFull},
    {.name = "read-only",
     .spoil = [](const SmallDisk& disk) { ASSERT_TRUE(disk.Remount(MS_RDONLY)); },
     .mend = [](const SmallDisk& disk) { ASSERT_TRUE(disk.Remount(0)); },
     .problem = ProfileProblem::ReadOnly},
};

void PrintTo(const DiskCase& c, std::ostream* out)
{
    *out << c.name;
}

class ProfileDisk : public ::testing::TestWithParam<DiskCase> {};

}  // namespace

TEST_P(ProfileDisk, RefusesTheSaveAndKeepsTheOldFile)
{
    const DiskCase& c = GetParam();
    SmallDisk disk;
    if (!disk.Mounted()) QUIRLO_SKIP_UNCURABLE("cannot mount a tmpfs here (", disk.Error(), ")");
    const std::string path = disk / "test.INI";
    WriteFile(path, kOldText);
    c.spoil(disk);
    const auto namesBefore = NamesIn(disk.Path());

    Profile profile(path.c_str());
    for (const char* key : {"y Speed", "Pictures", "Delete", "PixSE"})
        profile.SetValue("Quirlo2", key, std::string(500, 'v').c_str());
    EXPECT_EQ(profile.Save(), c.problem);
    EXPECT_EQ(ReadFile(path), kOldText);
    EXPECT_EQ(NamesIn(disk.Path()), namesBefore) << "no temporary file left";

    c.mend(disk);
    EXPECT_EQ(profile.Save(), ProfileProblem::None) << "the same save succeeds once there is room";
    EXPECT_NE(ReadFile(path), kOldText);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProfileDisk, ::testing::ValuesIn(kDiskCases), profile_test::CaseName());
