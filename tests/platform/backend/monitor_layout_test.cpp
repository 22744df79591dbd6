// The desktop's monitors as one screen: its size, where it starts on the
// desktop, each monitor in screen coordinates, and the monitor at a point.
#include "platform/backend/monitor_layout.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>

namespace {

using backend::DesktopRect;
using backend::MonitorLayout;

std::string Describe(const RECT& r)
{
    std::ostringstream text;
    text << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
    return text.str();
}

struct LayoutCase {
    const char* name;
    std::vector<DesktopRect> desktop;
    int originX, originY;
    int width, height;
    std::vector<std::string> monitors;  // as Describe gives them
};

void PrintTo(const LayoutCase& c, std::ostream* os)
{
    *os << c.name;
}

class MonitorLayoutTest : public testing::TestWithParam<LayoutCase> {};

TEST_P(MonitorLayoutTest, TheScreenIsTheBoundingRectangleOfEveryMonitor)
{
    const LayoutCase& c = GetParam();
    std::optional<MonitorLayout> layout = MonitorLayout::FromMonitors(c.desktop);
    ASSERT_TRUE(layout.has_value());
    EXPECT_EQ(layout->OriginX(), c.originX);
    EXPECT_EQ(layout->OriginY(), c.originY);
    EXPECT_EQ(layout->ScreenSize().cx, c.width);
    EXPECT_EQ(layout->ScreenSize().cy, c.height);
    std::vector<std::string> monitors;
    for (const RECT& monitor : layout->Monitors())
        monitors.push_back(Describe(monitor));
    EXPECT_EQ(monitors, c.monitors);
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, MonitorLayoutTest,
    testing::Values(LayoutCase{.name = "one",
                               .desktop = {{0, 0, 1024, 768}},
                               .originX = 0,
                               .originY = 0,
                               .width = 1024,
                               .height = 768,
                               .monitors = {"(0,0)-(1024,768)"}},
                    LayoutCase{.name = "side by side, the right one smaller",
                               .desktop = {{0, 0, 1024, 768}, {1024, 0, 800, 600}},
                               .originX = 0,
                               .originY = 0,
                               .width = 1824,
                               .height = 768,
                               .monitors = {"(0,0)-(1024,768)", "(1024,0)-(1824,600)"}},
                    LayoutCase{.name = "one left of the desktop's origin, one below",
                               .desktop = {{0, 0, 1920, 1080}, {-1280, 100, 1280, 1024}, {0, 1080, 800, 600}},
                               .originX = -1280,
                               .originY = 0,
                               .width = 3200,
                               .height = 1680,
                               .monitors = {"(1280,0)-(3200,1080)", "(0,100)-(1280,1124)", "(1280,1080)-(2080,1680)"}},
                    LayoutCase{.name = "a mirror and a switched-off output",
                               .desktop = {{0, 0, 1024, 768}, {0, 0, 1024, 768}, {0, 0, 0, 0}},
                               .originX = 0,
                               .originY = 0,
                               .width = 1024,
                               .height = 768,
                               .monitors = {"(0,0)-(1024,768)", "(0,0)-(1024,768)"}},
                    LayoutCase{.name = "wider than 16-bit coordinates",
                               .desktop = {{0, 0, 30000, 1000}, {30000, 0, 30000, 1000}},
                               .originX = 0,
                               .originY = 0,
                               .width = 32767,
                               .height = 1000,
                               .monitors = {"(0,0)-(30000,1000)", "(30000,0)-(32767,1000)"}}),
    [](const testing::TestParamInfo<LayoutCase>& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST(MonitorLayoutTest, NoMonitorWithAnAreaIsNoScreen)
{
    EXPECT_FALSE(MonitorLayout::FromMonitors({}).has_value());
    EXPECT_FALSE(MonitorLayout::FromMonitors({{0, 0, 0, 768}, {0, 0, 1024, -1}}).has_value());
}

struct PointCase {
    POINT pt;
    const char* monitor;
};

TEST(MonitorLayoutTest, APointBelongsToTheMonitorHoldingItOrTheNearest)
{
    // Two monitors side by side, the right one shorter: below it lies a part
    // of the screen no monitor shows.
    std::optional<MonitorLayout> layout = MonitorLayout::FromMonitors({{0, 0, 1024, 768}, {1024, 0, 800, 600}});
    ASSERT_TRUE(layout.has_value());
    const PointCase cases[] = {
        {.pt = {0, 0}, .monitor = "(0,0)-(1024,768)"},         {.pt = {1023, 767}, .monitor = "(0,0)-(1024,768)"},
        {.pt = {1024, 0}, .monitor = "(1024,0)-(1824,600)"},   {.pt = {1823, 599}, .monitor = "(1024,0)-(1824,600)"},
        {.pt = {1700, 610}, .monitor = "(1024,0)-(1824,600)"},  // just below the right one
        {.pt = {1030, 760}, .monitor = "(0,0)-(1024,768)"},     // nearer the left one's edge
        {.pt = {-50, -50}, .monitor = "(0,0)-(1024,768)"},     {.pt = {5000, 10}, .monitor = "(1024,0)-(1824,600)"},
    };
    for (const PointCase& c : cases)
        EXPECT_EQ(Describe(layout->MonitorAt(c.pt)), c.monitor) << c.pt.x << "," << c.pt.y;
}

}  // namespace

TEST(MonitorLayoutScaled, MonitorsAndScreenInUserPixels)
{
    // Two monitors side by side at 2: a 3840x2160 one and a 1920x1080 one
    // beside it, and the last column of an odd-sized screen left out.
    std::optional<MonitorLayout> layout =
        MonitorLayout::FromMonitors({{100, 0, 3840, 2160}, {3940, 0, 1921, 1080}}, 2);
    ASSERT_TRUE(layout.has_value());
    EXPECT_EQ(layout->Scale(), 2);
    EXPECT_EQ(layout->OriginX(), 100) << "the origin stays on the desktop";
    EXPECT_EQ(layout->ScreenSize().cx, 2880);
    EXPECT_EQ(layout->ScreenSize().cy, 1080);
    ASSERT_EQ(layout->Monitors().size(), 2u);
    EXPECT_EQ(Describe(layout->Monitors()[0]), "(0,0)-(1920,1080)");
    EXPECT_EQ(Describe(layout->Monitors()[1]), "(1920,0)-(2880,540)");
    EXPECT_EQ(Describe(layout->DeviceMonitors()[1]), "(3840,0)-(5761,1080)");
    EXPECT_EQ(Describe(layout->MonitorAt(POINT{2000, 600})), "(1920,0)-(2880,540)");
}
