// The program's own folders: a relative path followed from a folder, as the
// program finds the prefix and its shared data from its private folder.
#include "platform/kernel/paths.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Followed {
    const char* directory;
    const char* relative;
    const char* expected;
};

TEST(FollowRelativePath, TakesOffOnePartForEachLeadingDotDot)
{
    const Followed cases[] = {
        {"/usr/lib/x86_64-linux-gnu/quirlo", "../../..", "/usr"},
        {"/usr/lib/x86_64-linux-gnu/quirlo", "../../../share/quirlo", "/usr/share/quirlo"},
        {"/usr/lib/quirlo", "../..", "/usr"},
        {"/usr", "share/quirlo", "/usr/share/quirlo"},
        {"/opt/q", "", "/opt/q"},
        {"/lib/quirlo", "../../..", "/"},  // never above the root
        {"/lib/quirlo", "../../../share/quirlo", "/share/quirlo"},
    };
    for (const Followed& c : cases)
        EXPECT_EQ(kernel::FollowRelativePath(c.directory, c.relative), c.expected)
            << c.directory << " + " << c.relative;
}

}  // namespace
