#include "platform/user/edit_buffer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using user::EditBuffer;

struct EditCase {
    std::string name;
    std::string start;                         // the text, the caret at its end
    std::function<void(EditBuffer&)> actions;  // what the user does
    std::string text;                          // the text afterwards
    std::size_t anchor;
    std::size_t caret;
};

void PrintTo(const EditCase& c, std::ostream* out)
{
    *out << c.name;
}

class EditBufferCases : public ::testing::TestWithParam<EditCase> {};

TEST_P(EditBufferCases, EditsByWholeCharacters)
{
    const EditCase& c = GetParam();
    EditBuffer buffer;
    buffer.SetText(c.start);
    buffer.MoveEnd(false);
    c.actions(buffer);
    EXPECT_EQ(buffer.Text(), c.text);
    EXPECT_EQ(buffer.Anchor(), c.anchor);
    EXPECT_EQ(buffer.Caret(), c.caret);
}

const std::string kUmlaut = "L\xC3\xB6schen";  // "Löschen": the ö takes bytes 1 and 2

INSTANTIATE_TEST_SUITE_P(
    Actions, EditBufferCases,
    ::testing::Values(
        EditCase{"typing appends", "ab", [](EditBuffer& b) { b.Type("c"); }, "abc", 3, 3},
        EditCase{"backspace deletes one character", "abc", [](EditBuffer& b) { b.DeleteBackward(); }, "ab", 2, 2},
        EditCase{"backspace takes the whole umlaut", "L\xC3\xB6", [](EditBuffer& b) { b.DeleteBackward(); }, "L", 1, 1},
        EditCase{"delete at home", "abc",
                 [](EditBuffer& b) {
                     b.MoveHome(false);
                     b.DeleteForward();
                 },
                 "bc", 0, 0},
        EditCase{"delete at the end does nothing", "abc", [](EditBuffer& b) { b.DeleteForward(); }, "abc", 3, 3},
        EditCase{"backspace at home does nothing", "abc",
                 [](EditBuffer& b) {
                     b.MoveHome(false);
                     b.DeleteBackward();
                 },
                 "abc", 0, 0},
        EditCase{"left steps over the umlaut", kUmlaut,
                 [](EditBuffer& b) {
                     b.MoveHome(false);
                     b.MoveRight(false);
                     b.MoveRight(false);
                 },
                 kUmlaut, 3, 3},
        EditCase{"shift+left selects backwards", "hello",
                 [](EditBuffer& b) {
                     b.MoveLeft(true);
                     b.MoveLeft(true);
                 },
                 "hello", 5, 3},
        EditCase{"typing replaces the selection", "hello",
                 [](EditBuffer& b) {
                     b.MoveLeft(true);
                     b.MoveLeft(true);
                     b.Type("p");
                 },
                 "help", 4, 4},
        EditCase{"backspace deletes the selection only", "hello",
                 [](EditBuffer& b) {
                     b.MoveHome(true);
                     b.MoveRight(true);
                     b.DeleteBackward();
                 },
                 "h", 1, 1},
        EditCase{"left without shift drops a selection at its start", "hello",
                 [](EditBuffer& b) {
                     b.Select(1, 4);
                     b.MoveLeft(false);
                 },
                 "hello", 1, 1},
        EditCase{"right without shift drops a selection at its end", "hello",
                 [](EditBuffer& b) {
                     b.Select(4, 1);
                     b.MoveRight(false);
                 },
                 "hello", 4, 4},
        EditCase{"a selection inside a character snaps to its start", kUmlaut, [](EditBuffer& b) { b.Select(2, 100); },
                 kUmlaut, 1, 8},
        EditCase{"shift+home then typing replaces all", "abc",
                 [](EditBuffer& b) {
                     b.MoveHome(true);
                     b.Type("\xC3\xA4");
                 },
                 "\xC3\xA4", 2, 2}));

TEST(EditBuffer, SettingTheTextPutsTheCaretAtTheStart)
{
    EditBuffer buffer;
    buffer.SetText("abc");
    buffer.MoveEnd(false);
    buffer.SetText("xyz");
    EXPECT_EQ(buffer.Caret(), 0u);
    EXPECT_FALSE(buffer.HasSelection());
}

TEST(EditBuffer, TypingStopsAtTheLimitWithWholeCharacters)
{
    EditBuffer buffer;
    buffer.SetText(std::string(EditBuffer::kTypingLimit - 1, 'a'));
    buffer.MoveEnd(false);
    // Two bytes do not fit into the one byte left: nothing is typed, nothing is lost.
    EXPECT_FALSE(buffer.Type("\xC3\xB6"));
    EXPECT_EQ(buffer.Text().size(), EditBuffer::kTypingLimit - 1);
    EXPECT_TRUE(buffer.Type("bc"));
    EXPECT_EQ(buffer.Text().size(), EditBuffer::kTypingLimit);
    EXPECT_EQ(buffer.Text().back(), 'b');
    // A selection makes room for what replaces it.
    buffer.Select(0, 2);
    EXPECT_TRUE(buffer.Type("xy"));
    EXPECT_EQ(buffer.Text().substr(0, 2), "xy");
    EXPECT_EQ(buffer.Text().size(), EditBuffer::kTypingLimit);
}

TEST(EditBuffer, ATextSetByTheProgramMayBeLongerThanTheTypingLimit)
{
    EditBuffer buffer;
    buffer.SetText(std::string(EditBuffer::kTypingLimit + 10, 'a'));
    EXPECT_EQ(buffer.Text().size(), EditBuffer::kTypingLimit + 10);
    buffer.MoveEnd(false);
    EXPECT_TRUE(buffer.DeleteBackward());
    EXPECT_FALSE(buffer.Type("b"));
}

}  // namespace
