// A frame's damage as the rectangles a backend sends: joined where the box
// around them adds little, kept apart where it would add much.
#include "platform/backend/joined_damage.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

std::string Describe(const std::vector<RECT>& rects)
{
    std::ostringstream text;
    for (const RECT& r : rects)
        text << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ") ";
    return text.str();
}

struct JoinCase {
    const char* what;
    std::vector<RECT> damage;
    const char* sent;
};

class JoinedDamageTest : public ::testing::TestWithParam<JoinCase> {};

const JoinCase kCases[] = {
    // A 96x80 picture moved by 20 across and 10 down from (100,50): the
    // strip beside its old place, the one above it, then the picture.
    {"a moved picture and its strips",
     {{100, 50, 120, 130}, {100, 50, 196, 60}, {120, 60, 216, 140}},
     "(100,50)-(216,140) "},
    {"the same moving up and to the left",
     {{196, 50, 216, 130}, {120, 120, 216, 130}, {100, 40, 196, 120}},
     "(100,40)-(216,130) "},
    {"two side by side", {{0, 0, 10, 10}, {10, 0, 20, 10}}, "(0,0)-(20,10) "},
    {"one inside another, either way round", {{5, 5, 8, 8}, {0, 0, 100, 100}, {20, 20, 30, 30}}, "(0,0)-(100,100) "},
    {"far apart", {{0, 0, 10, 10}, {500, 300, 510, 310}}, "(0,0)-(10,10) (500,300)-(510,310) "},
    {"two bars meeting at a corner", {{0, 0, 100, 10}, {0, 0, 10, 100}}, "(0,0)-(100,10) (0,0)-(10,100) "},
    {"a box more than a quarter larger", {{0, 0, 10, 10}, {16, 0, 26, 10}}, "(0,0)-(10,10) (16,0)-(26,10) "},
    {"a box a quarter larger, joined", {{0, 0, 10, 10}, {15, 0, 25, 10}}, "(0,0)-(25,10) "},
    // The third joins the second, and the box they make then takes the first.
    {"a box that grows takes one passed over before",
     {{0, 0, 10, 10}, {40, 0, 50, 10}, {20, 0, 40, 10}},
     "(0,0)-(50,10) "},
    {"empty ones dropped", {{5, 5, 5, 9}, {3, 3, 1, 1}, {0, 0, 4, 4}}, "(0,0)-(4,4) "},
    {"nothing", {}, ""},
};

}  // namespace

TEST_P(JoinedDamageTest, SendsTheBoxWhereItAddsLittle)
{
    const JoinCase& c = GetParam();
    EXPECT_EQ(Describe(backend::JoinedDamage(c.damage)), c.sent) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Damage, JoinedDamageTest, ::testing::ValuesIn(kCases));

// Whatever is joined, every pixel of the damage is still sent.
TEST(JoinedDamage, CoversEveryDamagedPixel)
{
    const std::vector<RECT> damage = {{0, 0, 50, 5},        {45, 0, 60, 40}, {200, 200, 210, 260},
                                      {205, 250, 300, 262}, {7, 30, 9, 31},  {100, 0, 101, 1}};
    const std::vector<RECT> sent = backend::JoinedDamage(damage);
    for (const RECT& r : damage)
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                bool covered = false;
                for (const RECT& s : sent)
                    covered = covered || (x >= s.left && x < s.right && y >= s.top && y < s.bottom);
                ASSERT_TRUE(covered) << x << "," << y << " is lost from " << Describe(sent);
            }
}
