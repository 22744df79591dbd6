// The application object's profile transaction: writes collected in memory
// and saved together, or not at all.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/afx/winapp.h"
#include "tests/support/app_profile_fixture.h"
#include "tests/support/temp_dir.h"

using kernel::ProfileProblem;
using testing_support::FileExists;
using testing_support::ReadFile;
using testing_support::ScopedEnv;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

using ProfileTransaction = testing_support::AppProfileTest;

}  // namespace

TEST_F(ProfileTransaction, WritesReachTheFileTogetherAtTheCommit)
{
    WriteIni("[S]\na=0\n");
    m_app.BeginProfileTransaction();
    EXPECT_TRUE(m_app.WriteProfileInt("S", "a", -3));
    EXPECT_TRUE(m_app.WriteProfileString("S", "b", "two"));
    EXPECT_TRUE(m_app.WriteProfileInt("T", "c", 3600));
    EXPECT_EQ(ReadFile(IniPath()), "[S]\na=0\n") << "nothing is written before the commit";
    // The saved 0 comes back, neither the pending -3 nor the default 9.
    EXPECT_EQ(m_app.GetProfileInt("S", "a", 9), 0u) << "reads see the file as saved";
    EXPECT_EQ(m_app.CommitProfileTransaction(), ProfileProblem::None);
    // An existing key is replaced in its place, a new key goes to the end of its section, and a
    // new section follows the last one.
    EXPECT_EQ(ReadFile(IniPath()), "[S]\na=-3\nb=two\n[T]\nc=3600\n");
}

TEST_F(ProfileTransaction, AFailedCommitWritesNothingAndEndsTheTransaction)
{
    WriteIni("[S]\na=0\n");
    // Read-only for everybody: the file can still be read for the comparison, but the commit
    // cannot replace its contents.
    std::filesystem::permissions(IniPath(), std::filesystem::perms(0444));
    m_app.BeginProfileTransaction();
    m_app.WriteProfileInt("S", "a", 1);
    m_app.WriteProfileInt("S", "b", 2);
    EXPECT_EQ(m_app.CommitProfileTransaction(), ProfileProblem::ReadOnly);
    EXPECT_EQ(ReadFile(IniPath()), "[S]\na=0\n");
    // While a transaction is open a good write returns TRUE without touching the file. FALSE here
    // means the write went straight to the read-only file, so the failed commit did close the
    // transaction.
    EXPECT_FALSE(m_app.WriteProfileInt("S", "a", 1)) << "a write after the commit goes to the file again";
    EXPECT_EQ(m_app.CommitProfileTransaction(), ProfileProblem::None) << "nothing left to commit";
}

TEST_F(ProfileTransaction, WithoutOneEachWriteIsSavedAtOnce)
{
    // No file was prepared, so this first write also creates it.
    EXPECT_TRUE(m_app.WriteProfileInt("S", "a", 5));
    EXPECT_EQ(ReadFile(IniPath()), "[S]\na=5\n");
    // A null key is refused and leaves the file as it was; the next write appends to the same
    // section.
    EXPECT_FALSE(m_app.WriteProfileString("S", nullptr, "x"));
    EXPECT_TRUE(m_app.WriteProfileString("S", "b", "6"));
    EXPECT_EQ(ReadFile(IniPath()), "[S]\na=5\nb=6\n");
}

TEST_F(ProfileTransaction, ARefusedWriteStopsTheWholeSave)
{
    WriteIni("[S]\na=0\n");
    m_app.BeginProfileTransaction();
    EXPECT_TRUE(m_app.WriteProfileInt("S", "a", 1));
    // A null value and a value with a line break are each refused at the call. The refusal is also
    // remembered: the good write of d after them is accepted, yet the commit reports BadEntry and
    // saves neither a nor d.
    EXPECT_FALSE(m_app.WriteProfileString("S", "b", nullptr));
    EXPECT_FALSE(m_app.WriteProfileString("S", "c", "two\nlines"));
    EXPECT_TRUE(m_app.WriteProfileInt("S", "d", 4));
    EXPECT_EQ(m_app.CommitProfileTransaction(), ProfileProblem::BadEntry);
    EXPECT_EQ(ReadFile(IniPath()), "[S]\na=0\n");
}

TEST_F(ProfileTransaction, AnApplicationWithoutAProfileNameCannotSave)
{
    // SetCurrentHandles has not run: the object has no profile name.
    CWinApp unnamed;
    unnamed.BeginProfileTransaction();
    unnamed.WriteProfileInt("S", "a", 1);
    // Without a profile name there is no file to write to, and the commit is where that is
    // reported. The fixture's own file must not appear instead.
    EXPECT_EQ(unnamed.CommitProfileTransaction(), ProfileProblem::NoFolder);
    EXPECT_FALSE(FileExists(IniPath()));
}
