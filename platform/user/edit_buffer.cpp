// An edit field's text with its caret and selection, moved a whole UTF-8
// character at a time.
#include "platform/user/edit_buffer.h"

#include "platform/utf8.h"

namespace user {

std::size_t EditBuffer::Snap(std::size_t position) const
{
    return utf8::CharacterStartAt(m_text, position);
}

void EditBuffer::SetText(std::string_view text)
{
    m_text.assign(text);
    m_caret = m_anchor = 0;
}

void EditBuffer::Select(std::size_t anchor, std::size_t caret)
{
    m_anchor = Snap(anchor);
    m_caret = Snap(caret);
}

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

}  // namespace

void EditBuffer::SelectWordAt(std::size_t position)
{
    std::size_t at = Snap(position);
    // At the end of a word (the text's, or before a blank) the word is the one before.
    const bool blankHere = at >= m_text.size() || IsBlank(m_text[at]);
    if (blankHere && at > 0 && !IsBlank(m_text[at - 1])) --at;
    if (at >= m_text.size()) {
        Select(at, at);
        return;
    }
    // Blanks and UTF-8 bytes never mix, so the run ends on character boundaries.
    const bool blank = IsBlank(m_text[at]);
    std::size_t start = at, end = at;
    while (start > 0 && IsBlank(m_text[start - 1]) == blank) --start;
    while (end < m_text.size() && IsBlank(m_text[end]) == blank) ++end;
    Select(start, end);
}

void EditBuffer::MoveTo(std::size_t position, bool extend)
{
    m_caret = Snap(position);
    // When extending, the anchor stays put, so a selection can shrink to nothing and grow again on
    // its other side.
    if (!extend) m_anchor = m_caret;
}

void EditBuffer::MoveLeft(bool extend)
{
    // Without Shift, Left at a selection just drops the selection at its start.
    if (!extend && HasSelection()) return MoveTo(SelectionStart(), false);
    MoveTo(utf8::PreviousCharacterStart(m_text, m_caret), extend);
}

void EditBuffer::MoveRight(bool extend)
{
    if (!extend && HasSelection()) return MoveTo(SelectionEnd(), false);
    MoveTo(utf8::NextCharacterEnd(m_text, m_caret), extend);
}

bool EditBuffer::DeleteSelection()
{
    if (!HasSelection()) return false;
    // Taken before the erase, since it is derived from the caret and anchor, and both must then
    // collapse onto it; the later of them would otherwise point beyond the removed bytes.
    const std::size_t start = SelectionStart();
    m_text.erase(start, SelectionEnd() - start);
    m_caret = m_anchor = start;
    return true;
}

bool EditBuffer::Type(std::string_view text)
{
    // Selected bytes count as free space because typing replaces them. With 29990 bytes of which 5
    // are selected, 29985 are kept and room is 15; of five 4-byte characters three go in, 12
    // bytes, as a fourth would reach 16.
    const std::size_t kept = m_text.size() - (SelectionEnd() - SelectionStart());
    // A text set by the program can exceed the limit, and the unsigned subtraction would then wrap
    // to a huge room.
    const std::size_t room = kept < kTypingLimit ? kTypingLimit - kept : 0;
    std::size_t length = 0;
    while (length < text.size()) {
        const std::size_t next = utf8::NextCharacterEnd(text, length);
        if (next > room) break;
        length = next;
    }
    if (length == 0 && !text.empty()) return false;  // a full field takes nothing, not even the selection
    bool changed = DeleteSelection();
    if (length == 0) return changed;
    m_text.insert(m_caret, text.substr(0, length));
    m_caret = m_anchor = m_caret + length;
    return true;
}

bool EditBuffer::DeleteBackward()
{
    if (DeleteSelection()) return true;
    if (m_caret == 0) return false;
    const std::size_t start = utf8::PreviousCharacterStart(m_text, m_caret);
    m_text.erase(start, m_caret - start);
    m_caret = m_anchor = start;
    return true;
}

bool EditBuffer::DeleteForward()
{
    if (DeleteSelection()) return true;
    if (m_caret >= m_text.size()) return false;
    const std::size_t end = utf8::NextCharacterEnd(m_text, m_caret);
    // With no selection the anchor equals the caret, and both lie before the erased bytes, so
    // neither has to move.
    m_text.erase(m_caret, end - m_caret);
    return true;
}

}  // namespace user
