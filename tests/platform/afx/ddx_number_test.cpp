#include "platform/afx/ddx_number.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct NumberCase {
    const char* text;
    BOOL bSigned;
    bool accepted;
    LONG value;
};

void PrintTo(const NumberCase& c, std::ostream* out)
{
    *out << '"' << c.text << '"' << (c.bSigned ? " signed" : " unsigned");
}

class DdxNumber : public ::testing::TestWithParam<NumberCase> {};

}  // namespace

TEST_P(DdxNumber, ParsesLikeTheFramework)
{
    const NumberCase& c = GetParam();
    LONG value = 4242;
    EXPECT_EQ(ParseDdxNumber(c.text, c.bSigned, &value) != FALSE, c.accepted);
    EXPECT_EQ(value, c.accepted ? c.value : 4242);  // refused: left as it was
}

INSTANTIATE_TEST_SUITE_P(Cases, DdxNumber,
                         ::testing::Values(NumberCase{"25", TRUE, true, 25}, NumberCase{" 25 ", TRUE, true, 25},
                                           NumberCase{"\t25\t", TRUE, true, 25}, NumberCase{"+25", TRUE, true, 25},
                                           NumberCase{"-25", TRUE, true, -25}, NumberCase{"0", TRUE, true, 0},
                                           NumberCase{"000", FALSE, true, 0}, NumberCase{"+0", TRUE, false, 0},
                                           NumberCase{"-0", TRUE, false, 0}, NumberCase{"abc", TRUE, false, 0},
                                           NumberCase{"", TRUE, false, 0}, NumberCase{"   ", TRUE, false, 0},
                                           NumberCase{"2 5", TRUE, false, 0}, NumberCase{"25x", TRUE, false, 0},
                                           NumberCase{"- 5", TRUE, false, 0}, NumberCase{"32767", TRUE, true, 32767},
                                           NumberCase{"-32768", TRUE, true, -32768},
                                           NumberCase{"32768", TRUE, false, 0}, NumberCase{"3600", FALSE, true, 3600},
                                           NumberCase{"65535", FALSE, true, 65535},
                                           NumberCase{"70000", FALSE, false, 0}, NumberCase{"-1", FALSE, false, 0},
                                           NumberCase{"99999999999999999999", TRUE, false, 0}));

TEST(DdxMessages, AreTheFrameworksTexts)
{
    EXPECT_EQ(DdxNotANumberMessage(), "Please enter an integer.");
    EXPECT_EQ(DdxRangeMessage(1, 100), "Please enter an integer between 1 and 100.");
    EXPECT_EQ(DdxRangeMessage(0, 3600), "Please enter an integer between 0 and 3600.");
    EXPECT_EQ(FormatString2("%2-%1-%3", "a", "b"), "b-a-%3");
}
