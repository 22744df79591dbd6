// The private-profile reads of one load share one open and one read of the
// file, counted by inotify on the settings folder; a file another program
// changes between two loads is read again.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/kernel/kernel.h"
#include "tests/platform/kernel/profile_fixture.h"
#include "tests/support/temp_dir.h"

using testing_support::ScopedEnv;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

constexpr char kName[] = "quirlo.INI";

// The opens inotify saw in one folder: of a file in it, and of the folder
// itself (a scan of its entries).
struct Opens {
    int file = 0;
    int folder = 0;
};

class OpenWatch {
public:
    explicit OpenWatch(const std::string& folder) : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        EXPECT_GE(m_fd, 0);
        EXPECT_GE(::inotify_add_watch(m_fd, folder.c_str(), IN_OPEN | IN_CLOSE), 0);
    }
    ~OpenWatch() { ::close(m_fd); }
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;

    // The opens since the last call; inotify queues an event within the open
    // call itself, so they are all there when the reads return. The closes
    // are watched too, because inotify merges an event into the same one
    // just before it, and a close stands between two opens.
    Opens Take()
    {
        Opens opens;
        alignas(inotify_event) char buffer[8192];
        ssize_t got;
        while ((got = ::read(m_fd, buffer, sizeof buffer)) > 0) {
            for (char* p = buffer; p < buffer + got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(p);
                if (event->mask & IN_OPEN) ++(event->len == 0 ? opens.folder : opens.file);
                p += sizeof(inotify_event) + event->len;
            }
        }
        return opens;
    }

private:
    int m_fd;
};

bool Before(const timespec& a, const timespec& b)
{
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// Waits until the clock the file system stamps changes from has passed the
// path's last change, so that a read now may be kept.
void LetSettle(const std::string& path)
{
    struct stat info;
    ASSERT_EQ(::stat(path.c_str(), &info), 0) << path;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    for (;;) {
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
        const bool fine = info.st_ctim.tv_nsec != 0 && info.st_mtim.tv_nsec != 0;
        if (fine ? Before(info.st_ctim, now) && Before(info.st_mtim, now) : info.st_ctim.tv_sec + 2 <= now.tv_sec)
            return;
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the clock did not pass " << path << "'s change";
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

class ProfileReads : public ::testing::Test {
protected:
    ProfileReads() { std::filesystem::create_directories(Folder()); }
    std::string Folder() const { return m_config / "quirlo"; }
    std::string Path(const char* name = kName) const { return Folder() + "/" + name; }
    std::string Value(const char* key)
    {
        char buffer[260];
        GetPrivateProfileString("Quirlo2", key, "none", buffer, sizeof buffer, kName);
        return buffer;
    }

    TempDir m_config;
    ScopedEnv m_xdg{"XDG_CONFIG_HOME", m_config.path()};
};

// What one load of the settings (six numbers and four pictures) read, and
// the opens inotify saw meanwhile.
struct Load {
    int sum = 0;
    std::string pictures;
    Opens opens;
};

Load LoadTenKeys(OpenWatch& watch)
{
    Load load;
    for (const char* key : {"x Speed", "y Speed", "Pictures", "Delete", "LeaveTrace", "Rubber"})
        load.sum += static_cast<int>(GetPrivateProfileInt("Quirlo2", key, 0, kName));
    for (const char* key : {"PixSE", "PixNE", "PixNW", "PixSW"}) {
        char buffer[260];
        GetPrivateProfileString("Quirlo2", key, "-", buffer, sizeof buffer, kName);
        load.pictures += buffer;
    }
    load.opens = watch.Take();
    return load;
}

TEST_F(ProfileReads, TheTenKeysOfALoadOpenTheFileOnce)
{
    WriteFile(Path(), "[Quirlo2]\nx Speed=1\ny Speed=2\nPictures=3\nDelete=4\nLeaveTrace=5\nRubber=6\n"
                      "PixSE=a\nPixNE=b\nPixNW=c\nPixSW=d\n");
    LetSettle(Path());
    OpenWatch watch(Folder());
    const Load first = LoadTenKeys(watch);
    EXPECT_EQ(first.sum, 21);
    EXPECT_EQ(first.pictures, "abcd");
    EXPECT_EQ(first.opens.file, 1);
    EXPECT_EQ(first.opens.folder, 0);

    // The next load, the file unchanged, opens nothing.
    const Load next = LoadTenKeys(watch);
    EXPECT_EQ(next.sum, 21);
    EXPECT_EQ(next.opens.file, 0);
}

TEST_F(ProfileReads, AMissingFileIsLookedForOnceALoad)
{
    LetSettle(Folder());
    OpenWatch watch(Folder());
    const Load load = LoadTenKeys(watch);
    EXPECT_EQ(load.sum, 0);
    EXPECT_EQ(load.pictures, "----");
    EXPECT_EQ(load.opens.file, 0);
    EXPECT_EQ(load.opens.folder, 1);  // the search for the name in another case
}

// What another program (or this one, through the profile calls) does to the
// file between two loads; the second load must see it.
struct Change {
    const char* name;
    bool startsMissing;
    bool settles;  // the first load may keep what it read
    void (*apply)(const ProfileReads&, const std::string& path);
    const char* expected;
};

void RewriteInPlace(const ProfileReads&, const std::string& path)
{
    WriteFile(path, "[Quirlo2]\nPixSE=new\n");
}

const Change kChanges[] = {
    {"rewritten in place with the same size", false, true, RewriteInPlace, "new"},
    {"rewritten in place at once after the read", false, false, RewriteInPlace, "new"},
    {"replaced through a rename", false, true,
     [](const ProfileReads&, const std::string& path) {
         WriteFile(path + ".tmp", "[Quirlo2]\nPixSE=renamed\n");
         std::filesystem::rename(path + ".tmp", path);
     },
     "renamed"},
    {"removed", false, true, [](const ProfileReads&, const std::string& path) { std::filesystem::remove(path); },
     "none"},
    {"written through the profile calls", false, true,
     [](const ProfileReads&, const std::string&) { WritePrivateProfileString("Quirlo2", "PixSE", "put", kName); },
     "put"},
    {"created where there was none", true, true, RewriteInPlace, "new"},
    {"created in another case where there was none", true, true,
     [](const ProfileReads&, const std::string& path) {
         WriteFile(path.substr(0, path.size() - 3) + "ini", "[Quirlo2]\nPixSE=lower\n");
     },
     "lower"},
};

class ProfileChange : public ProfileReads, public ::testing::WithParamInterface<Change> {};

TEST_P(ProfileChange, TheNextLoadReadsTheFileAgain)
{
    const Change& change = GetParam();
    if (!change.startsMissing) WriteFile(Path(), "[Quirlo2]\nPixSE=old\n");
    if (change.settles) LetSettle(change.startsMissing ? Folder() : Path());
    EXPECT_EQ(Value("PixSE"), change.startsMissing ? "none" : "old");
    change.apply(*this, Path());
    EXPECT_EQ(Value("PixSE"), change.expected);
}

INSTANTIATE_TEST_SUITE_P(Kernel, ProfileChange, ::testing::ValuesIn(kChanges), profile_test::CaseName());

}  // namespace
