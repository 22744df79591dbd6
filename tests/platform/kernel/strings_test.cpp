// The string helpers of KERNEL: wsprintf and the comparisons.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/kernel/kernel.h"

TEST(Wsprintf, FormatsEachConversionWithItsFlagsAndWidth)
{
    char buffer[64];
    // The returned length leaves out the terminator.
    EXPECT_EQ(wsprintf(buffer, "%d", 0), 1);
    EXPECT_STREQ(buffer, "0");
    wsprintf(buffer, "%d", 3600);
    EXPECT_STREQ(buffer, "3600");
    wsprintf(buffer, "%d", static_cast<std::int16_t>(-32768));
    EXPECT_STREQ(buffer, "-32768");
    wsprintf(buffer, "%u|%x|%X|%c|%s|%%", 65535u, 255u, 255u, 'q', "text");
    EXPECT_STREQ(buffer, "65535|ff|FF|q|text|%");
    // The width counts the sign too: -42 in %05d becomes -0042, five characters in all.
    wsprintf(buffer, "[%5d][%-4d][%05d][%ld]", 42, 7, -42, 100000L);
    EXPECT_STREQ(buffer, "[   42][7   ][-0042][100000]");
}

TEST(Wsprintf, StopsAtItsOutputLimit)
{
    // 3000 characters are cut to 1024. The buffer is larger than the uncut text, so a missing
    // limit fails the check without overrunning memory.
    std::string longText(3000, 'x');
    std::vector<char> buffer(4096);
    EXPECT_EQ(wsprintf(buffer.data(), "%s", longText.c_str()), 1024);
}

TEST(Strings, CompareCaseSensitiveAndNot)
{
    EXPECT_EQ(lstrcmp("/s", "/s"), 0);
    EXPECT_NE(lstrcmp("/S", "/s"), 0);
    EXPECT_EQ(lstrcmpi("Quirlo2", "QUIRLO2"), 0);
    // As bytes 'a' (97) comes after 'B' (66), so a negative result requires folding the case
    // before ordering.
    EXPECT_LT(lstrcmpi("a", "B"), 0);
}
