// A read profile is kept together with what stat said, before the read, of
// each path its finding depended on: the name as the program wrote it, the
// entry its case matched, and for a file that is not there the nearest
// folder that is, whose entries would change if the file (in any case)
// appeared. The next read stats those paths again and uses the kept profile
// only when every answer is the same. Because the stat comes before the
// read, a change in between is seen the next time.
//
// A file changed within one tick of the file system's clock keeps its
// timestamps, so a stat taken in the tick of the last change cannot vouch for
// the content: such a read is not kept.
#include "platform/kernel/profile_cache.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "platform/kernel/kernel.h"
#include "platform/kernel/paths.h"

namespace kernel {
namespace {

constexpr std::int64_t kNanoseconds = 1000000000;

// What stat said of one path.
struct PathStamp {
    std::string path;
    int error = 0;  // errno when stat failed, else 0
    FileIdentity identity;

    bool SameAs(const PathStamp& other) const { return error == other.error && identity == other.identity; }
};

PathStamp StampOf(const std::string& path)
{
    PathStamp stamp;
    stamp.path = path;
    struct stat info;
    if (::stat(path.c_str(), &info) != 0)
        stamp.error = errno;
    else
        stamp.identity = FileIdentityOf(info);
    return stamp;
}

// Whether a change after `readStart` would give the path other timestamps.
// The file system stamps changes from the coarse clock, cut to its own
// granularity: nanoseconds show a fine one, where a stamp before the read's
// tick suffices; whole seconds may mean a granularity of seconds (two on
// FAT), so such a stamp must be older than that.
bool SettledBefore(const PathStamp& stamp, const timespec& readStart)
{
    if (stamp.error != 0) return true;
    const std::int64_t start = static_cast<std::int64_t>(readStart.tv_sec) * kNanoseconds + readStart.tv_nsec;
    for (const std::int64_t time : {stamp.identity.modified, stamp.identity.changed}) {
        if (time % kNanoseconds != 0 ? time >= start : time / kNanoseconds + 2 > readStart.tv_sec) return false;
    }
    return true;
}

// The paths whose stat decides what a read of `location` finds, stamped now.
std::vector<PathStamp> StampsFor(const std::string& location, const std::string& matched)
{
    std::vector<PathStamp> stamps{StampOf(location)};
    if (matched != location) {
        stamps.push_back(StampOf(matched));
        return stamps;
    }
    if (stamps.front().error != ENOENT && stamps.front().error != ENOTDIR) return stamps;
    // Not there: the nearest folder that is changes when it appears.
    std::string folder = location;
    do {
        folder = Parent(folder);
        stamps.push_back(StampOf(folder));
    } while (stamps.back().error != 0 && folder != "/" && folder != ".");
    return stamps;
}

bool StillTrue(const std::vector<PathStamp>& stamps)
{
    for (const PathStamp& stamp : stamps)
        if (!StampOf(stamp.path).SameAs(stamp)) return false;
    return true;
}

struct KeptRead {
    std::string location;
    std::vector<PathStamp> stamps;
    Profile profile;
};

std::optional<KeptRead>& Kept()
{
    static std::optional<KeptRead> kept;
    return kept;
}

// The read that is not kept, for a name that leads nowhere.
const Profile& Unkept(Profile profile)
{
    static std::optional<Profile> last;
    last.emplace(std::move(profile));
    return *last;
}

}  // namespace

const Profile& ReadProfile(const char* fileName)
{
    const std::string location = fileName && *fileName ? ProfileLocation(fileName) : std::string();
    if (location.empty()) return Unkept(Profile(fileName));
    std::optional<KeptRead>& kept = Kept();
    if (kept && kept->location == location && StillTrue(kept->stamps)) return kept->profile;

    timespec readStart{};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &readStart);
    const std::string matched = MatchPathCase(location);
    std::vector<PathStamp> stamps = StampsFor(location, matched);
    Profile profile(Profile::ResolvedPath{matched});
    bool settled = true;
    for (const PathStamp& stamp : stamps)
        settled = settled && SettledBefore(stamp, readStart);
    if (!settled) {
        kept.reset();
        return Unkept(std::move(profile));
    }
    kept.emplace(KeptRead{location, std::move(stamps), std::move(profile)});
    return kept->profile;
}

void ForgetReadProfiles()
{
    Kept().reset();
}

}  // namespace kernel
