#include "platform/backend/headless/input_script.h"

#include <gtest/gtest.h>

#include "platform/virtual_keys.h"

using backend::Event;
using backend::EventKind;
using backend::headless::ParseInputScript;
using backend::headless::ScriptEvent;

namespace {

std::vector<ScriptEvent> Parse(const std::string& text)
{
    std::vector<ScriptEvent> events;
    std::string error;
    EXPECT_TRUE(ParseInputScript(text, "in.txt", &events, &error)) << error;
    return events;
}

}  // namespace

TEST(InputScript, EachKindOfLine)
{
    std::vector<ScriptEvent> events = Parse(
        "# a comment line\n"
        "100 move 320 240        # cursor to screen position\n"
        "\n"
        "150 down left\n"
        "160 up middle\n"
        "170 down right\n"
        "200 key RETURN\n"
        "250 text 25 und mehr\n"
        "300 deactivate\n"
        "310 activate\n"
        "350 close\n");
    ASSERT_EQ(events.size(), 10u);
    EXPECT_EQ(events[0].time, 100u);
    EXPECT_EQ(events[0].event.kind, EventKind::MouseMove);
    EXPECT_EQ(events[0].event.pt.x, 320);
    EXPECT_EQ(events[0].event.pt.y, 240);
    EXPECT_EQ(events[1].event.kind, EventKind::MouseButton);
    EXPECT_EQ(events[1].event.button, backend::MouseButton::Left);
    EXPECT_TRUE(events[1].event.bDown);
    EXPECT_EQ(events[2].event.button, backend::MouseButton::Middle);
    EXPECT_FALSE(events[2].event.bDown);
    EXPECT_EQ(events[3].event.button, backend::MouseButton::Right);
    EXPECT_EQ(events[4].event.kind, EventKind::Key);
    EXPECT_EQ(events[4].event.vk, VK_RETURN);
    EXPECT_TRUE(events[4].event.bDown);
    EXPECT_EQ(events[5].event.vk, VK_RETURN);
    EXPECT_FALSE(events[5].event.bDown);
    EXPECT_EQ(events[6].event.kind, EventKind::Text);
    EXPECT_EQ(events[6].event.text, "25 und mehr");
    EXPECT_EQ(events[7].event.kind, EventKind::Deactivate);
    EXPECT_EQ(events[8].event.kind, EventKind::Activate);
    EXPECT_EQ(events[9].event.kind, EventKind::Close);
    EXPECT_EQ(events[9].time, 350u);
}

TEST(InputScript, ModifiersArePressedAroundTheKey)
{
    std::vector<ScriptEvent> events = Parse("5 key ctrl+shift+F12\n");
    std::vector<std::tuple<WORD, bool, unsigned>> keys;
    for (const ScriptEvent& e : events)
        keys.emplace_back(e.event.vk, e.event.bDown, e.event.modifiers);
    using backend::kModCtrl;
    using backend::kModShift;
    EXPECT_EQ(keys, (std::vector<std::tuple<WORD, bool, unsigned>>{{VK_CONTROL, true, kModCtrl},
                                                                   {VK_SHIFT, true, kModCtrl | kModShift},
                                                                   {VK_F12, true, kModCtrl | kModShift},
                                                                   {VK_F12, false, kModCtrl | kModShift},
                                                                   {VK_SHIFT, false, kModCtrl},
                                                                   {VK_CONTROL, false, 0u}}));
}

struct KeyNameCase {
    const char* name;
    WORD vk;
};

void PrintTo(const KeyNameCase& c, std::ostream* out)
{
    *out << c.name;
}

class KeyNames : public ::testing::TestWithParam<KeyNameCase> {};

TEST_P(KeyNames, MapToVirtualKeys)
{
    EXPECT_EQ(backend::headless::KeyFromName(GetParam().name), GetParam().vk);
}

INSTANTIATE_TEST_SUITE_P(InputScript, KeyNames,
                         ::testing::Values(KeyNameCase{"RETURN", VK_RETURN}, KeyNameCase{"ESCAPE", VK_ESCAPE},
                                           KeyNameCase{"TAB", VK_TAB}, KeyNameCase{"SPACE", VK_SPACE},
                                           KeyNameCase{"BACK", VK_BACK}, KeyNameCase{"DELETE", VK_DELETE},
                                           KeyNameCase{"LEFT", VK_LEFT}, KeyNameCase{"RIGHT", VK_RIGHT},
                                           KeyNameCase{"UP", VK_UP}, KeyNameCase{"DOWN", VK_DOWN},
                                           KeyNameCase{"HOME", VK_HOME}, KeyNameCase{"END", VK_END},
                                           KeyNameCase{"F1", VK_F1}, KeyNameCase{"F12", VK_F12}, KeyNameCase{"A", 'A'},
                                           KeyNameCase{"z", 'Z'}, KeyNameCase{"0", '0'}, KeyNameCase{"9", '9'},
                                           KeyNameCase{"F13", 0}, KeyNameCase{"F0", 0}, KeyNameCase{"F01", 0},
                                           KeyNameCase{"ENTER", 0}, KeyNameCase{"", 0}, KeyNameCase{"AB", 0}));

struct BadLine {
    std::string script;
    std::string error;
};

void PrintTo(const BadLine& c, std::ostream* out)
{
    *out << c.error;
}

class BadScripts : public ::testing::TestWithParam<BadLine> {};

TEST_P(BadScripts, NameTheLine)
{
    std::vector<ScriptEvent> events = {ScriptEvent{}};
    std::string error;
    EXPECT_FALSE(ParseInputScript(GetParam().script, "in.txt", &events, &error));
    EXPECT_EQ(error, GetParam().error);
    EXPECT_EQ(events.size(), 1u) << "a failed parse leaves the events alone";
}

INSTANTIATE_TEST_SUITE_P(
    InputScript, BadScripts,
    ::testing::Values(BadLine{"move 1 2", "in.txt:1: a line starts with its time in milliseconds, not 'move'"},
                      BadLine{"10 move 1 2\n# fine\n-5 close",
                              "in.txt:3: a line starts with its time in milliseconds, not '-5'"},
                      BadLine{"10 close\n5 close", "in.txt:2: time 5 comes before the line above it"},
                      BadLine{"10", "in.txt:1: an event must follow the time"},
                      BadLine{"10 jump", "in.txt:1: unknown event 'jump'"},
                      BadLine{"10 move 1", "in.txt:1: 'move' takes two whole numbers, X and Y"},
                      BadLine{"10 move 1 2 3", "in.txt:1: 'move' takes two whole numbers, X and Y"},
                      BadLine{"10 move 1 y", "in.txt:1: 'move' takes two whole numbers, X and Y"},
                      BadLine{"10 down", "in.txt:1: 'down' takes left, right or middle"},
                      BadLine{"10 up sideways", "in.txt:1: 'up' takes left, right or middle"},
                      BadLine{"10 key", "in.txt:1: 'key' takes one key name, such as RETURN or shift+TAB"},
                      BadLine{"10 key meta+A", "in.txt:1: unknown modifier 'meta'"},
                      BadLine{"10 key shift+ENTER", "in.txt:1: unknown key 'ENTER'"},
                      BadLine{"10 key shift+", "in.txt:1: unknown key 'shift+'"},
                      BadLine{"10 text", "in.txt:1: 'text' needs the characters to type"},
                      BadLine{"10 text \xC3", "in.txt:1: the text is not UTF-8"},
                      BadLine{"10 close now", "in.txt:1: 'close' takes nothing after it"},
                      BadLine{"99999999999999999999 close",
                              "in.txt:1: a line starts with its time in milliseconds, not "
                              "'99999999999999999999'"}));
