// The motion engine: positions, speeds, bounces, the clear clock and headings, as tables.
#include "saver/motion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One row of the motion table: a starting state, a lead-in of unchecked ticks, then the expected
// position after each further tick and the speeds at the end.
struct MotionCase {
    std::string name;
    bool rubber;
    POINT start;
    // Pixels per tick, 16 bits wide; the wrap rows depend on sums being cut to that width.
    std::int16_t dx, dy;
    SIZE picture;
    RECT client;
    int ticksBefore;                // ticks run before the positions are compared
    // Its length also sets how many ticks run after the lead-in.
    std::vector<POINT> positions;   // position after each following tick
    // Must match the number of positions listed: the oversized plain picture turns on each tick,
    // so its speed is 20 again after four ticks but would be -20 after three.
    std::int16_t finalDx, finalDy;  // speeds after the last tick
};

// GoogleTest finds this by argument-dependent lookup and shows the row's name on failure.
void PrintTo(const MotionCase& c, std::ostream* out)
{
    *out << c.name;
}

// Fields not set here, the clear interval among them, keep the defaults of MotionState.
MotionState StateFor(const MotionCase& c)
{
    MotionState s;
    s.m_ptPos = c.start;
    s.m_nSpeedX = c.dx;
    s.m_nSpeedY = c.dy;
    s.m_sizePicture = c.picture;
    s.m_rcClient = c.client;
    s.m_nFramesPerSecond = 16;
    s.m_bRubberCorners = c.rubber ? TRUE : FALSE;
    return s;
}

const RECT kScreen{0, 0, 640, 480};
const SIZE kPicture{100, 50};

// A plain picture that would cross an edge reverses and steps back within the same tick, 525 to
// 500. A rubber one is first placed on the edge, 640 - 100 = 540, and moves away on the next tick,
// to 515. In the corner row 530 + 20 + 100 and 420 + 20 + 50 both pass the screen, so it lands on
// 540, 430 with both speeds reversed.
const std::vector<MotionCase> kCases = {
    // 0, 25, ..., 525 takes 21 ticks; then 525 + 25 + 100 > 640.
    {"plain turns one step early", false, {0, 0}, 25, 0, kPicture, kScreen, 20, {{525, 0}, {500, 0}, {475, 0}}, -25, 0},
    {"rubber snaps flush", true, {0, 0}, 25, 0, kPicture, kScreen, 20, {{525, 0}, {540, 0}, {515, 0}}, -25, 0},
    // 540 + 100 = 640 is allowed: the test is strictly greater.
    {"plain reaches the edge exactly", false, {0, 0}, 20, 0, kPicture, kScreen, 26, {{540, 0}, {520, 0}}, -20, 0},
    {"rubber rests one tick at the edge",
     true,
     {0, 0},
     20,
     0,
     kPicture,
     kScreen,
     26,
     {{540, 0}, {540, 0}, {520, 0}},
     -20,
     0},
    {"rubber right edge only holds y too",
     true,
     {525, 100},
     25,
     10,
     kPicture,
     kScreen,
     0,
     {{540, 100}, {515, 110}},
     -25,
     10},
    {"rubber corner places and reverses both", true, {530, 420}, 20, 20, kPicture, kScreen, 0, {{540, 430}}, -20, -20},
    {"rubber wider than the client never moves",
     true,
     {0, 0},
     20,
     10,
     {700, 50},
     kScreen,
     0,
     {{0, 0}, {0, 0}, {0, 0}},
     20,
     10},
    {"plain wider than the client swings",
     false,
     {0, 0},
     20,
     0,
     {700, 50},
     kScreen,
     0,
     {{-20, 0}, {0, 0}, {-20, 0}, {0, 0}},
     20,
     0},
    {"both speeds zero stay put", false, {7, 9}, 0, 0, kPicture, kScreen, 0, {{7, 9}, {7, 9}}, 0, 0},
    {"plain bottom and top", false, {0, 420}, 0, 20, kPicture, kScreen, 0, {{0, 400}, {0, 380}}, 0, -20},
    {"plain left edge", false, {10, 0}, -20, 0, kPicture, kScreen, 0, {{30, 0}, {50, 0}}, 20, 0},
    // 32700 + 50 + 100 wraps to -32686: no right-edge hit in 16-bit arithmetic.
    {"sums wrap at 16 bits (plain)", false, {32700, 0}, 50, 0, kPicture, {0, 0, 32767, 480}, 0, {{32750, 0}}, 50, 0},
    // 32760 + 20 wraps negative: the left test holds, the right one does not.
    {"sums wrap at 16 bits (rubber)", true, {32760, 0}, 20, 0, kPicture, kScreen, 0, {{0, 0}}, -20, 0},
};

class Motion : public ::testing::TestWithParam<MotionCase> {};

}  // namespace

TEST_P(Motion, PositionsAndSpeeds)
{
    const MotionCase& c = GetParam();
    MotionState s = StateFor(c);
    for (int i = 0; i < c.ticksBefore; ++i)
        RunMotionTick(s);
    for (std::size_t i = 0; i < c.positions.size(); ++i) {
        unsigned requests = RunMotionTick(s);
        // Equality, not a mask: a clear request on one of these ticks would fail the row too.
        EXPECT_EQ(requests, kRepaintPlain);
        EXPECT_EQ(s.m_ptPos.x, c.positions[i].x) << "tick " << c.ticksBefore + i + 1;
        EXPECT_EQ(s.m_ptPos.y, c.positions[i].y) << "tick " << c.ticksBefore + i + 1;
    }
    EXPECT_EQ(s.m_nSpeedX, c.finalDx);
    EXPECT_EQ(s.m_nSpeedY, c.finalDy);
}

INSTANTIATE_TEST_SUITE_P(Cases, Motion, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string name = info.param.name;
    // GoogleTest accepts only letters, digits and underscores in these names, and they must stay
    // unique after the replacement.
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
});

TEST(MotionClock, ClearsEveryIntervalAndCountsTicks)
{
    struct Case {
        std::int16_t clearSeconds;
        // At 16 frames a second, 5 seconds are 80 ticks; a zero or negative interval gives no
        // clears.
        std::vector<int> clearTicks;
    } cases[] = {{5, {80, 160, 240}}, {0, {}}, {-3, {}}};
    for (const Case& c : cases) {
        MotionState s;
        s.m_sizePicture = kPicture;
        s.m_rcClient = kScreen;
        s.m_nFramesPerSecond = 16;
        s.m_nClearSeconds = c.clearSeconds;
        std::vector<int> seen;
        for (int tick = 1; tick <= 250; ++tick) {
            unsigned requests = RunMotionTick(s);
            // Masked, because a clear may be requested along with the plain repaint.
            EXPECT_TRUE(requests & kRepaintPlain);
            if (requests & kRepaintClear) seen.push_back(tick);
            if (tick <= 16) {
                // The tick counter runs from 1 to 15 and is back at 0 on the 16th tick, when a
                // second is full.
                EXPECT_EQ(s.m_nTicks, tick == 16 ? 0 : tick) << "tick " << tick;
            }
        }
        EXPECT_EQ(seen, c.clearTicks) << "interval " << c.clearSeconds;
        if (c.clearSeconds <= 0) {
            // 250 ticks hold 15 whole seconds; the remaining 10 ticks do not count.
            EXPECT_EQ(s.m_nSeconds, 250 / 16);  // seconds keep counting
        }
    }
}

TEST(MotionHeading, FollowsTheSpeeds)
{
    // Zero is not treated evenly: with dx above 0 a level course counts as NE, otherwise as SW,
    // and a zero dx goes with the leftward headings.
    struct Case {
        std::int16_t dx, dy;
        Heading heading;
    } cases[] = {{1, 1, SE}, {1, 0, NE},  {1, -1, NE}, {0, -1, NW}, {-1, -1, NW},
                 {0, 0, SW}, {-1, 0, SW}, {-1, 1, SW}, {0, 1, SW},  {-32768, 32767, SW}};
    for (const Case& c : cases)
        EXPECT_EQ(GetHeading(c.dx, c.dy), c.heading) << c.dx << "," << c.dy;
}

namespace {

// Where a newly measured picture is put, on an 800 x 600 client area.
struct MeasuredCase {
    const char* name;
    POINT before;
    SIZE size;
    POINT after;
};

class MotionMeasured : public ::testing::TestWithParam<MeasuredCase> {};

}  // namespace

TEST_P(MotionMeasured, KeepsAPictureThatFitsInside)
{
    const MeasuredCase& c = GetParam();
    MotionState s;
    s.m_rcClient = RECT{0, 0, 800, 600};
    s.m_ptPos = c.before;
    s.m_sizePicture = c.size;
    KeepMeasuredPictureInside(s);
    EXPECT_EQ(s.m_ptPos.x, c.after.x);
    EXPECT_EQ(s.m_ptPos.y, c.after.y);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MotionMeasured,
    ::testing::Values(MeasuredCase{"inside stays", {300, 200}, {200, 150}, {300, 200}},
                      MeasuredCase{"flush stays", {600, 450}, {200, 150}, {600, 450}},
                      MeasuredCase{"past the right edge", {760, 100}, {200, 150}, {600, 100}},
                      MeasuredCase{"past the bottom edge", {100, 590}, {200, 150}, {100, 450}},
                      MeasuredCase{"past the corner", {780, 590}, {200, 150}, {600, 450}},
                      // Larger than the screen on an axis: the bounce rules handle it there.
                      MeasuredCase{"wider than the screen", {100, 590}, {900, 150}, {100, 450}},
                      MeasuredCase{"taller than the screen", {760, 10}, {200, 700}, {600, 10}},
                      MeasuredCase{"no size yet", {790, 590}, {0, 0}, {790, 590}}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });
