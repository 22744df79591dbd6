// The options that make the program a daemon's hack, and the daemon's window
// variable: which window they name, and the clear refusals of bad ids.
#include "platform/backend/hack_target.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backend/options.h"

using backend::TakeHackTarget;
using backend::HackTarget;

namespace {

// One command line and what it must give. hack tells whether a target is expected at all; root and
// window are compared only then. Fields a case leaves out keep these defaults.
struct TargetCase {
    std::vector<std::string> arguments;
    const char* daemonWindow = nullptr;  // XSCREENSAVER_WINDOW; null: unset
    bool ok = false;
    bool hack = false;
    bool root = false;
    std::uint32_t window = 0;
};

void PrintTo(const TargetCase& c, std::ostream* out)
{
    // The variable is replaced by a word when it is null, since streaming a null char pointer is
    // undefined.
    for (const std::string& a : c.arguments)
        *out << a << ' ';
    *out << "XSCREENSAVER_WINDOW=" << (c.daemonWindow ? c.daemonWindow : "(unset)");
}

class HackTargets : public ::testing::TestWithParam<TargetCase> {};

}  // namespace

TEST_P(HackTargets, NameTheWindowOrFailClearly)
{
    const TargetCase& c = GetParam();
    std::optional<HackTarget> target;
    std::vector<std::string> rest;
    std::string error;
    ASSERT_EQ(TakeHackTarget(c.arguments, c.daemonWindow, &target, &rest, &error), c.ok) << error;
    if (!c.ok) {
        EXPECT_FALSE(error.empty());
        return;
    }
    ASSERT_EQ(target.has_value(), c.hack);
    if (!c.hack) return;
    EXPECT_EQ(target->bRoot, c.root);
    EXPECT_EQ(target->window, c.window);
}

// One or two dashes are the same. -root takes the id in the variable, or the root window when that
// is unset or empty; /s alone ignores the variable. Ids are decimal or hexadecimal, with either
// case of x and digits: 0X1aB is 427, and 4194305 is 0x400001. An explicit id beats the variable,
// so 1234 wins over 0x99. Refused are a missing id, zero, 0x without digits, a sign, trailing
// letters, and 4294967296, which is 0x100000000 and one more than 32 bits hold.
INSTANTIATE_TEST_SUITE_P(
    Arguments, HackTargets,
    ::testing::Values(
        TargetCase{.arguments = {"/s"}, .daemonWindow = "0x400001", .ok = true, .hack = false},
        TargetCase{.arguments = {}, .daemonWindow = nullptr, .ok = true, .hack = false},
        TargetCase{.arguments = {"-root"}, .daemonWindow = nullptr, .ok = true, .hack = true, .root = true},
        TargetCase{.arguments = {"--root"}, .daemonWindow = "", .ok = true, .hack = true, .root = true},
        TargetCase{.arguments = {"-root"}, .daemonWindow = "0x400001", .ok = true, .hack = true, .window = 0x400001},
        TargetCase{.arguments = {"--root"}, .daemonWindow = "4194305", .ok = true, .hack = true, .window = 4194305},
        TargetCase{.arguments = {"-root"}, .daemonWindow = "0X1aB", .ok = true, .hack = true, .window = 0x1AB},
        TargetCase{.arguments = {"-window-id", "0x3e00005"},
                   .daemonWindow = nullptr,
                   .ok = true,
                   .hack = true,
                   .window = 0x3E00005},
        TargetCase{.arguments = {"-speed-x", "5", "--window-id", "1234"},
                   .daemonWindow = "0x99",
                   .ok = true,
                   .hack = true,
                   .window = 1234},
        TargetCase{.arguments = {"/p", "77"}, .daemonWindow = nullptr, .ok = true, .hack = true, .window = 77},
        // A preview's id wins over -root, wherever it stands.
        TargetCase{.arguments = {"-window-id", "0x10", "-root"},
                   .daemonWindow = "0x20",
                   .ok = true,
                   .hack = true,
                   .window = 0x10},
        TargetCase{.arguments = {"-root", "-window-id", "0x10"},
                   .daemonWindow = nullptr,
                   .ok = true,
                   .hack = true,
                   .window = 0x10},
        TargetCase{.arguments = {"-window-id"}, .daemonWindow = nullptr, .ok = false},
        TargetCase{.arguments = {"/p"}, .daemonWindow = nullptr, .ok = false},
        TargetCase{.arguments = {"-window-id", "0"}, .daemonWindow = nullptr, .ok = false},
        TargetCase{.arguments = {"-window-id", "0x"}, .daemonWindow = nullptr, .ok = false},
        TargetCase{.arguments = {"-window-id", "-5"}, .daemonWindow = nullptr, .ok = false},
        TargetCase{.arguments = {"-window-id", "12ab"}, .daemonWindow = nullptr, .ok = false},
        TargetCase{.arguments = {"-window-id", "0x100000000"}, .daemonWindow = nullptr, .ok = false},
        TargetCase{.arguments = {"-window-id", "4294967296"}, .daemonWindow = nullptr, .ok = false},
        TargetCase{.arguments = {"-root"}, .daemonWindow = "window", .ok = false},
        TargetCase{.arguments = {"-root"}, .daemonWindow = "0x0", .ok = false}));

TEST(HackTargets, TheWindowOptionsAreTakenOffWhereverTheyStand)
{
    const std::vector<std::string> arguments = {"-root", "-speed-x", "30", "/p", "0x42", "-picture-se", "a b.bmp",
                                                "--window-id", "7", "--root", "-trace"};
    std::optional<HackTarget> target;
    std::vector<std::string> rest;
    std::string error;
    ASSERT_TRUE(TakeHackTarget(arguments, nullptr, &target, &rest, &error)) << error;
    EXPECT_EQ(rest, (std::vector<std::string>{"-speed-x", "30", "-picture-se", "a b.bmp", "-trace"}));
    ASSERT_TRUE(target.has_value());
    EXPECT_EQ(target->window, 7u) << "the last id given";
}
