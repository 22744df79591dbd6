// The text of a single-line edit field with its caret and selection, and the
// editing operations, apart from any window. Positions are byte offsets of
// the UTF-8 text that always lie on character boundaries; the caret moves
// and deletes by whole characters. Internal to USER.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace user {

class EditBuffer {
public:
    // The most a user may type into a field, in bytes, as the platform limits
    // single-line fields; a text set by the program may be longer.
    static constexpr std::size_t kTypingLimit = 30000;

    const std::string& Text() const { return m_text; }
    std::size_t Caret() const { return m_caret; }
    std::size_t Anchor() const { return m_anchor; }
    std::size_t SelectionStart() const { return m_caret < m_anchor ? m_caret : m_anchor; }
    std::size_t SelectionEnd() const { return m_caret < m_anchor ? m_anchor : m_caret; }
    bool HasSelection() const { return m_caret != m_anchor; }

    // The whole text; the caret goes to the start, with nothing selected.
    void SetText(std::string_view text);
    // Selects from anchor to caret (either way round); positions past the end
    // mean the end, positions inside a character its start.
    void Select(std::size_t anchor, std::size_t caret);
    // Moves the caret; with `extend` the selection grows or shrinks with it,
    // otherwise it goes.
    void MoveTo(std::size_t position, bool extend);
    void MoveLeft(bool extend);
    void MoveRight(bool extend);
    void MoveHome(bool extend) { MoveTo(0, extend); }
    void MoveEnd(bool extend) { MoveTo(m_text.size(), extend); }
    // What a double click selects: the word (a run of characters between
    // blanks) that `position` lies in or at the end of, else the blanks
    // there. The caret goes to its end.
    void SelectWordAt(std::size_t position);

    // Typing: replaces the selection with as much of the text as the limit
    // lets in, whole characters only. True when the text changed.
    bool Type(std::string_view text);
    // Backspace and Delete: the selection, or else the character before or
    // after the caret. True when the text changed.
    bool DeleteBackward();
    bool DeleteForward();

private:
    bool DeleteSelection();
    std::size_t Snap(std::size_t position) const;

    std::string m_text;
    std::size_t m_caret = 0;
    std::size_t m_anchor = 0;
};

}  // namespace user
