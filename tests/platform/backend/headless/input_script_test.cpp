// The input script: one event a line, the modifiers pressed around a key,
// the key names, and the lines that are refused with their place.
#include "platform/backend/headless/input_script.h"

#include <gtest/gtest.h>

#include "platform/virtual_keys.h"
#include "tests/support/backend_events.h"

using backend::Event;
using backend::EventKind;
using backend::headless::ParseInputScript;
using backend::headless::ScriptEvent;

namespace backend {

namespace headless {

// Feeds script text to ParseInputScript and checks both outcomes: the exact events of a good
// script, and the message and untouched event list of a bad one. The comparison and the printer
// sit in the namespace of ScriptEvent so that gtest finds them by argument-dependent lookup when
// it compares and prints whole vectors. Good scripts go through Parse, while refused ones call the
// parser directly because they expect it to return false. Key names are checked apart from any
// script, through KeyFromName, and both tables run as parameterised suites.
bool operator==(const ScriptEvent& a, const ScriptEvent& b)
{
    return a.time == b.time && a.event == b.event;
}

void PrintTo(const ScriptEvent& e, std::ostream* out)
{
    *out << "at " << e.time << " ";
    backend::PrintTo(e.event, out);
}

}  // namespace headless

}  // namespace backend

namespace {

// A script that fails to parse is a non-fatal failure here, shown with the parser's own message,
// and the caller goes on with whatever the list holds. The name "in.txt" opens no file; it is the
// label the parser puts before the line number in its messages.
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
    // The literals join into one script of eleven lines. The comment line and the blank line give
    // no event, and the remark after "move" is dropped. The middle button goes up without having
    // gone down, so the parser is not expected to pair buttons.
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
    using backend::MouseButton;
    // Nine event lines give ten events, because "key" yields a press and a release with the same
    // time. The text starts with digits to show that everything after the word "text" is typed as
    // it stands and not read as a number.
    const std::vector<ScriptEvent> expected = {
        {.time = 100, .event = {.kind = EventKind::MouseMove, .pt = {320, 240}}},
        {.time = 150, .event = {.kind = EventKind::MouseButton, .button = MouseButton::Left, .bDown = true}},
        {.time = 160, .event = {.kind = EventKind::MouseButton, .button = MouseButton::Middle, .bDown = false}},
        {.time = 170, .event = {.kind = EventKind::MouseButton, .button = MouseButton::Right, .bDown = true}},
        {.time = 200, .event = {.kind = EventKind::Key, .bDown = true, .vk = VK_RETURN}},
        {.time = 200, .event = {.kind = EventKind::Key, .bDown = false, .vk = VK_RETURN}},
        {.time = 250, .event = {.kind = EventKind::Text, .text = "25 und mehr"}},
        {.time = 300, .event = {.kind = EventKind::Deactivate}},
        {.time = 310, .event = {.kind = EventKind::Activate}},
        {.time = 350, .event = {.kind = EventKind::Close}},
    };
    EXPECT_EQ(events, expected);
}

TEST(InputScript, ModifiersArePressedAroundTheKey)
{
    std::vector<ScriptEvent> events = Parse("5 key ctrl+shift+F12\n");
    // Only key, direction and modifiers are compared, so a failure prints a short list; the time
    // of these events is not checked here.
    std::vector<std::tuple<WORD, bool, unsigned>> keys;
    for (const ScriptEvent& e : events)
        keys.emplace_back(e.event.vk, e.event.bDown, e.event.modifiers);
    using backend::kModCtrl;
    using backend::kModShift;
    // The modifiers are those held after the event. Pressing Ctrl already reports kModCtrl, Shift
    // adds its bit, F12 goes down and up with both, and the releases run in reverse: Shift's
    // leaves kModCtrl and Ctrl's leaves 0.
    EXPECT_EQ(keys, (std::vector<std::tuple<WORD, bool, unsigned>>{{VK_CONTROL, true, kModCtrl},
                                                                   {VK_SHIFT, true, kModCtrl | kModShift},
                                                                   {VK_F12, true, kModCtrl | kModShift},
                                                                   {VK_F12, false, kModCtrl | kModShift},
                                                                   {VK_SHIFT, false, kModCtrl},
                                                                   {VK_CONTROL, false, 0u}}));
}

// A vk of 0 marks a name that must not be recognised.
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

// Letters map to their upper-case code whichever case is written, so "z" gives 'Z'. The rows with
// 0 fix the limits: function keys run from F1 to F12 with no leading zero, RETURN has no second
// name ENTER, and neither an empty name nor two letters make a key.
INSTANTIATE_TEST_SUITE_P(
    InputScript, KeyNames,
    ::testing::Values(KeyNameCase{.name = "RETURN", .vk = VK_RETURN}, KeyNameCase{.name = "ESCAPE", .vk = VK_ESCAPE},
                      KeyNameCase{.name = "TAB", .vk = VK_TAB}, KeyNameCase{.name = "SPACE", .vk = VK_SPACE},
                      KeyNameCase{.name = "BACK", .vk = VK_BACK}, KeyNameCase{.name = "DELETE", .vk = VK_DELETE},
                      KeyNameCase{.name = "LEFT", .vk = VK_LEFT}, KeyNameCase{.name = "RIGHT", .vk = VK_RIGHT},
                      KeyNameCase{.name = "UP", .vk = VK_UP}, KeyNameCase{.name = "DOWN", .vk = VK_DOWN},
                      KeyNameCase{.name = "HOME", .vk = VK_HOME}, KeyNameCase{.name = "END", .vk = VK_END},
                      KeyNameCase{.name = "F1", .vk = VK_F1}, KeyNameCase{.name = "F12", .vk = VK_F12},
                      KeyNameCase{.name = "A", .vk = 'A'}, KeyNameCase{.name = "z", .vk = 'Z'},
                      KeyNameCase{.name = "0", .vk = '0'}, KeyNameCase{.name = "9", .vk = '9'},
                      KeyNameCase{.name = "F13", .vk = 0}, KeyNameCase{.name = "F0", .vk = 0},
                      KeyNameCase{.name = "F01", .vk = 0}, KeyNameCase{.name = "ENTER", .vk = 0},
                      KeyNameCase{.name = "", .vk = 0}, KeyNameCase{.name = "AB", .vk = 0}));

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
    // The list starts with one default event, so a parser that cleared it or added to it before
    // failing would change the size from 1.
    std::vector<ScriptEvent> events = {ScriptEvent{}};
    std::string error;
    EXPECT_FALSE(ParseInputScript(GetParam().script, "in.txt", &events, &error));
    EXPECT_EQ(error, GetParam().error);
    EXPECT_EQ(events.size(), 1u) << "a failed parse leaves the events alone";
}

INSTANTIATE_TEST_SUITE_P(
    InputScript, BadScripts,
    ::testing::Values(
        BadLine{.script = "move 1 2", .error = "in.txt:1: a line starts with its time in milliseconds, not 'move'"},
        BadLine{.script = "10 move 1 2\n# fine\n-5 close",
                .error = "in.txt:3: a line starts with its time in milliseconds, not '-5'"},
        BadLine{.script = "10 close\n5 close", .error = "in.txt:2: time 5 comes before the line above it"},
        BadLine{.script = "10", .error = "in.txt:1: an event must follow the time"},
        BadLine{.script = "10 jump", .error = "in.txt:1: unknown event 'jump'"},
        BadLine{.script = "10 move 1", .error = "in.txt:1: 'move' takes two whole numbers, X and Y"},
        BadLine{.script = "10 move 1 2 3", .error = "in.txt:1: 'move' takes two whole numbers, X and Y"},
        BadLine{.script = "10 move 1 y", .error = "in.txt:1: 'move' takes two whole numbers, X and Y"},
        BadLine{.script = "10 down", .error = "in.txt:1: 'down' takes left, right or middle"},
        BadLine{.script = "10 up sideways", .error = "in.txt:1: 'up' takes left, right or middle"},
        BadLine{.script = "10 key", .error = "in.txt:1: 'key' takes one key name, such as RETURN or shift+TAB"},
        BadLine{.script = "10 key meta+A", .error = "in.txt:1: unknown modifier 'meta'"},
        BadLine{.script = "10 key shift+ENTER", .error = "in.txt:1: unknown key 'ENTER'"},
        BadLine{.script = "10 key shift+", .error = "in.txt:1: unknown key 'shift+'"},
        BadLine{.script = "10 text", .error = "in.txt:1: 'text' needs the characters to type"},
        BadLine{.script = "10 text \xC3", .error = "in.txt:1: the text is not UTF-8"},
        BadLine{.script = "10 close now", .error = "in.txt:1: 'close' takes nothing after it"},
        BadLine{.script = "99999999999999999999 close",
                .error = "in.txt:1: a line starts with its time in milliseconds, not "
                         "'99999999999999999999'"}));
