// What the running saver reports as drawn: every pixel a frame changes lies
// in the damage it presents, so a desktop that copies only the damage shows
// exactly the saver's screen; and outside clears, a frame presents little
// more than the picture and its trail, not the whole screen.
#include <gtest/gtest.h>

#include <string>

#include "platform/backend/headless/headless_backend.h"
#include "tests/saver/saver_fixture.h"

using testing_support::SaverFixture;
using testing_support::WriteSolidBmp;

namespace {

struct DamageCase {
    const char* name;
    const char* trace;   // "Trace": 1 leaves the trail
    const char* rubber;  // "Rubber": 1 bends at the corners
    const char* clear;   // "Delete": seconds between clears, 0 never
    bool smallFrames;    // no clear: every frame presents a small part
};

void PrintTo(const DamageCase& c, std::ostream* out)
{
    *out << c.name;
}

class SaverDamage : public SaverFixture, public ::testing::WithParamInterface<DamageCase> {};

}  // namespace

TEST_P(SaverDamage, EveryChangedPixelIsPresented)
{
    const DamageCase& c = GetParam();
    backend::headless::HeadlessOptions options = testing_support::ScreenOptions(640, 480, 4000);
    options.bCheckDamage = true;
    Restart(options);
    SetOption("Pictures", "50");
    SetOption("LeaveTrace", c.trace);
    SetOption("Rubber", c.rubber);
    SetOption("Delete", c.clear);
    // Pictures of different sizes and colours for the headings, so a turn
    // leaves remnants of the old picture beside the new one.
    const char* keys[] = {"PixSE", "PixNE", "PixNW", "PixSW"};
    const std::uint32_t colors[] = {kRed, kGreen, kBlue, kYellow};
    for (int i = 0; i < 4; ++i) {
        const std::string path = Picture(std::string(keys[i]) + ".bmp");
        WriteSolidBmp(path, 40 + 13 * i, 30 + 7 * i, colors[i]);
        SetOption(keys[i], path.c_str());
    }
    ASSERT_NE(MakeSaver(), nullptr);
    EXPECT_EQ(RunLoop(), backend::headless::kTimeOutStatus);

    const backend::headless::DamageCheck& damage = Session().Screen().Damage();
    ASSERT_GT(damage.Presents(), 150);
    EXPECT_EQ(damage.FirstMiss(), "");
    if (c.smallFrames) {
        // The first paint erases the screen; after it, a frame presents the
        // picture and two trail strips.
        const std::uint64_t perFrame = (damage.PixelsPresented() - 640 * 480) / (damage.Presents() - 1);
        EXPECT_LT(perFrame, 640u * 480u / 20u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Saver, SaverDamage,
    ::testing::Values(
        DamageCase{.name = "trail erased", .trace = "0", .rubber = "0", .clear = "0", .smallFrames = true},
        DamageCase{.name = "trace", .trace = "1", .rubber = "0", .clear = "0", .smallFrames = true},
        DamageCase{.name = "rubber corners", .trace = "0", .rubber = "1", .clear = "0", .smallFrames = true},
        DamageCase{.name = "cleared every second", .trace = "1", .rubber = "0", .clear = "1", .smallFrames = false}));
