// An edit field's text, caret and selection under typing and the editing keys.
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
    // Both ends are byte offsets, not character counts. The anchor is the end that stays put while
    // a selection grows; it equals the caret when nothing is selected.
    std::size_t anchor;
    // The end that moves. It may lie before the anchor, as after shift+left.
    std::size_t caret;
};

// Lets GoogleTest name a failing case by its description; the struct holds a std::function, which
// has no readable form of its own.
void PrintTo(const EditCase& c, std::ostream* out)
{
    *out << c.name;
}

class EditBufferCases : public ::testing::TestWithParam<EditCase> {};

// One body for all cases: the buffer is brought to a known state, the actions run, then text,
// anchor and caret are compared. Checking both ends catches a selection that is left over after an
// edit as well as a caret in the wrong place.
TEST_P(EditBufferCases, EditsByWholeCharacters)
{
    const EditCase& c = GetParam();
    EditBuffer buffer;
    buffer.SetText(c.start);
    // SetText leaves the caret at the start, so this step is what makes `start` mean "caret at its
    // end". The argument false stands for no shift: the anchor follows the caret and nothing is
    // selected.
    buffer.MoveEnd(false);
    c.actions(buffer);
    EXPECT_EQ(buffer.Text(), c.text);
    EXPECT_EQ(buffer.Anchor(), c.anchor);
    EXPECT_EQ(buffer.Caret(), c.caret);
}

// Seven characters in eight bytes. The offsets between characters are 0, 1, 3, 4, 5, 6, 7 and 8;
// offset 2 lies inside the ö, and neither the caret nor the anchor may rest there.
const std::string kUmlaut = "L\xC3\xB6schen";  // "Löschen": the ö takes bytes 1 and 2

// The expected offsets count bytes, so a step over an umlaut changes them by two. In the case of
// Select(2, 100) on kUmlaut, 2 falls into the ö and goes back to 1, where that character begins,
// while 100 is beyond the text and is cut to its length, 8.
INSTANTIATE_TEST_SUITE_P(Actions, EditBufferCases,
                         ::testing::Values(EditCase{.name = "typing appends",
                                                    .start = "ab",
                                                    .actions = [](EditBuffer& b) { b.Type("c"); },
                                                    .text = "abc",
                                                    .anchor = 3,
                                                    .caret = 3},
                                           EditCase{.name = "backspace deletes one character",
                                                    .start = "abc",
                                                    .actions = [](EditBuffer& b) { b.DeleteBackward(); },
                                                    .text = "ab",
                                                    .anchor = 2,
                                                    .caret = 2},
                                           EditCase{.name = "backspace takes the whole umlaut",
                                                    .start = "L\xC3\xB6",
                                                    .actions = [](EditBuffer& b) { b.DeleteBackward(); },
                                                    .text = "L",
                                                    .anchor = 1,
                                                    .caret = 1},
                                           EditCase{.name = "delete at home",
                                                    .start = "abc",
                                                    .actions =
                                                        [](EditBuffer& b) {
                                                            // From offset 0 the delete takes the "a" behind the
                                                            // caret; the caret itself does not move, so both
                                                            // ends stay 0 while the text shrinks.
                                                            b.MoveHome(false);
                                                            b.DeleteForward();
                                                        },
                                                    .text = "bc",
                                                    .anchor = 0,
                                                    .caret = 0},
                                           EditCase{.name = "delete at the end does nothing",
                                                    .start = "abc",
                                                    .actions = [](EditBuffer& b) { b.DeleteForward(); },
                                                    .text = "abc",
                                                    .anchor = 3,
                                                    .caret = 3},
                                           EditCase{.name = "backspace at home does nothing",
                                                    .start = "abc",
                                                    .actions =
                                                        [](EditBuffer& b) {
                                                            // At offset 0 there is no character before the
                                                            // caret, so the backspace must leave the text alone
                                                            // and not step below zero.
                                                            b.MoveHome(false);
                                                            b.DeleteBackward();
                                                        },
                                                    .text = "abc",
                                                    .anchor = 0,
                                                    .caret = 0},
                                           EditCase{.name = "left steps over the umlaut",
                                                    .start = kUmlaut,
                                                    .actions =
                                                        [](EditBuffer& b) {
                                                            // The caret goes 0, 1, 3: the second step crosses
                                                            // both bytes of the ö at once. A step by single
                                                            // bytes would stop at 2, in the middle of the
                                                            // character.
                                                            b.MoveHome(false);
                                                            b.MoveRight(false);
                                                            b.MoveRight(false);
                                                        },
                                                    .text = kUmlaut,
                                                    .anchor = 3,
                                                    .caret = 3},
                                           EditCase{.name = "shift+left selects backwards",
                                                    .start = "hello",
                                                    .actions =
                                                        [](EditBuffer& b) {
                                                            // The caret goes 5, 4, 3 while the anchor stays at
                                                            // 5, so the selection is "lo" with its ends in
                                                            // reverse order.
                                                            b.MoveLeft(true);
                                                            b.MoveLeft(true);
                                                        },
                                                    .text = "hello",
                                                    .anchor = 5,
                                                    .caret = 3},
                                           EditCase{.name = "typing replaces the selection",
                                                    .start = "hello",
                                                    .actions =
                                                        [](EditBuffer& b) {
                                                            // Selects "lo" from 5 back to 3. Typing removes it
                                                            // and puts "p" at 3, the lower end, which leaves
                                                            // both ends at 3 + 1 = 4.
                                                            b.MoveLeft(true);
                                                            b.MoveLeft(true);
                                                            b.Type("p");
                                                        },
                                                    .text = "help",
                                                    .anchor = 4,
                                                    .caret = 4},
                                           EditCase{.name = "backspace deletes the selection only",
                                                    .start = "hello",
                                                    .actions =
                                                        [](EditBuffer& b) {
                                                            // With shift the anchor stays at 5 while the caret
                                                            // goes to 0 and then to 1, which selects "ello". The
                                                            // backspace removes just that; if it took one more
                                                            // character before the caret, the "h" would be gone
                                                            // too.
                                                            b.MoveHome(true);
                                                            b.MoveRight(true);
                                                            b.DeleteBackward();
                                                        },
                                                    .text = "h",
                                                    .anchor = 1,
                                                    .caret = 1},
                                           EditCase{.name = "left without shift drops a selection at its start",
                                                    .start = "hello",
                                                    .actions =
                                                        [](EditBuffer& b) {
                                                            // The caret is at 4, but a plain left does not step
                                                            // from there to 3: with a selection it goes to the
                                                            // lower end, 1, and drops the selection.
                                                            b.Select(1, 4);
                                                            b.MoveLeft(false);
                                                        },
                                                    .text = "hello",
                                                    .anchor = 1,
                                                    .caret = 1},
                                           EditCase{.name = "right without shift drops a selection at its end",
                                                    .start = "hello",
                                                    .actions =
                                                        [](EditBuffer& b) {
                                                            // Selected backwards on purpose, the anchor at 4 and
                                                            // the caret at 1. The caret still lands on 4, so
                                                            // "end" means the higher offset and not the side the
                                                            // caret is on; a plain step would have given 2.
                                                            b.Select(4, 1);
                                                            b.MoveRight(false);
                                                        },
                                                    .text = "hello",
                                                    .anchor = 4,
                                                    .caret = 4},
                                           EditCase{.name = "a selection inside a character snaps to its start",
                                                    .start = kUmlaut,
                                                    .actions = [](EditBuffer& b) { b.Select(2, 100); },
                                                    .text = kUmlaut,
                                                    .anchor = 1,
                                                    .caret = 8},
                                           EditCase{.name = "shift+home then typing replaces all",
                                                    .start = "abc",
                                                    .actions =
                                                        [](EditBuffer& b) {
                                                            // Selects all three bytes from 3 back to 0, and the
                                                            // typed ä takes their place. It is one character but
                                                            // two bytes, hence the offset 2.
                                                            b.MoveHome(true);
                                                            b.Type("\xC3\xA4");
                                                        },
                                                    .text = "\xC3\xA4",
                                                    .anchor = 2,
                                                    .caret = 2}));

struct WordCase {
    const char* text;
    std::size_t clickedAt;
    std::size_t start;  // the selection a double click there makes
    std::size_t end;
};

void PrintTo(const WordCase& c, std::ostream* out)
{
    *out << '"' << c.text << "\" at " << c.clickedAt;
}

class DoubleClickedWords : public ::testing::TestWithParam<WordCase> {};

TEST_P(DoubleClickedWords, SelectTheWordWithTheCaretAtItsEnd)
{
    const WordCase& c = GetParam();
    EditBuffer buffer;
    buffer.SetText(c.text);
    buffer.SelectWordAt(c.clickedAt);
    EXPECT_EQ(buffer.SelectionStart(), c.start);
    EXPECT_EQ(buffer.SelectionEnd(), c.end);
    EXPECT_EQ(buffer.Caret(), c.end);
}

INSTANTIATE_TEST_SUITE_P(
    Positions, DoubleClickedWords,
    ::testing::Values(WordCase{"20", 0, 0, 2}, WordCase{"20", 1, 0, 2},
                      WordCase{"20", 2, 0, 2},  // at the end of the text: the word before
                      WordCase{"C:\\LOGOS\\A B.BMP", 4, 0, 10}, WordCase{"ab cd", 2, 0, 2},
                      WordCase{"ab cd", 3, 3, 5}, WordCase{"ab   cd", 3, 2, 5},  // amid blanks: the blanks
                      WordCase{"", 0, 0, 0}, WordCase{"ab", 99, 0, 2},
                      WordCase{"L\xC3\xB6we x", 2, 0, 5}));  // inside the umlaut: its whole word

TEST(EditBuffer, SettingTheTextPutsTheCaretAtTheStart)
{
    EditBuffer buffer;
    buffer.SetText("abc");
    // Moves the caret to 3 first, so that the second SetText has something to reset. "xyz" is as
    // long as "abc", which keeps 3 a valid offset: merely cutting the caret to the new length
    // would not bring it to 0.
    buffer.MoveEnd(false);
    buffer.SetText("xyz");
    EXPECT_EQ(buffer.Caret(), 0u);
    EXPECT_FALSE(buffer.HasSelection());
}

TEST(EditBuffer, TypingStopsAtTheLimitWithWholeCharacters)
{
    EditBuffer buffer;
    // One byte below the limit, the only state in which a two-byte character fails to fit while a
    // one-byte character still does.
    buffer.SetText(std::string(EditBuffer::kTypingLimit - 1, 'a'));
    buffer.MoveEnd(false);
    // Two bytes do not fit into the one byte left: nothing is typed, nothing is lost.
    EXPECT_FALSE(buffer.Type("\xC3\xB6"));
    EXPECT_EQ(buffer.Text().size(), EditBuffer::kTypingLimit - 1);
    // Only "b" fits, "c" is dropped, and the result is still true: it says that something was
    // typed, not that all of it was. Callers that need to know whether the whole text went in have
    // to compare the size.
    EXPECT_TRUE(buffer.Type("bc"));
    EXPECT_EQ(buffer.Text().size(), EditBuffer::kTypingLimit);
    EXPECT_EQ(buffer.Text().back(), 'b');
    // A selection makes room for what replaces it.
    buffer.Select(0, 2);
    // The buffer is full, but the two selected bytes are taken off before the room is measured, so
    // two new ones fit and the size stays at the limit.
    EXPECT_TRUE(buffer.Type("xy"));
    EXPECT_EQ(buffer.Text().substr(0, 2), "xy");
    EXPECT_EQ(buffer.Text().size(), EditBuffer::kTypingLimit);
}

TEST(EditBuffer, ATextSetByTheProgramMayBeLongerThanTheTypingLimit)
{
    EditBuffer buffer;
    // The limit holds for Type alone; SetText takes the text whole, here ten bytes above it.
    buffer.SetText(std::string(EditBuffer::kTypingLimit + 10, 'a'));
    EXPECT_EQ(buffer.Text().size(), EditBuffer::kTypingLimit + 10);
    buffer.MoveEnd(false);
    // Deleting works above the limit, but it leaves nine bytes too many, so there is still no room
    // and the next Type is refused. The room left must therefore count as none here: an unsigned
    // difference of limit and size would wrap round to a huge value.
    EXPECT_TRUE(buffer.DeleteBackward());
    EXPECT_FALSE(buffer.Type("b"));
}

}  // namespace
