// The list box's items: adding, sorting, selecting, scrolling and searching.
#include "platform/user/list_items.h"

#include <algorithm>
#include <new>
#include <optional>

#include "platform/user/dialog_internal.h"
#include "platform/utf8.h"
#include "platform/virtual_keys.h"

namespace user {

namespace {

// Bytes that are not well-formed UTF-8 sort after every character, each by its value.
constexpr char32_t kIllFormedBase = 0x110000;

// The code point of the character at `at` and where the next one starts; an
// ill-formed piece is its lead byte past every character.
char32_t DecodeAt(std::string_view text, std::size_t& at)
{
    const std::size_t end = utf8::NextCharacterEnd(text, at);
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::optional<std::vector<char32_t>> character = utf8::DecodeStrict(text.substr(at, end - at));
    at = end;
    return character ? character->front() : kIllFormedBase + lead;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    std::size_t t = 0, p = 0;
    while (p < prefix.size()) {
        if (t >= text.size()) return false;
        if (FoldCase(DecodeAt(text, t)) != FoldCase(DecodeAt(prefix, p))) return false;
    }
    return true;
}

// Compares two UTF-8 texts without regard to case: <0, 0 or >0.
int CompareNoCase(std::string_view a, std::string_view b)
{
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const char32_t x = FoldCase(DecodeAt(a, i)), y = FoldCase(DecodeAt(b, j));
        if (x != y) return x < y ? -1 : 1;
    }
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

// The first character of a text, case folded; a leading '[' (how folder
// names are shown) is passed over. 0 for an empty text.
char32_t LeadingCharacter(std::string_view text)
{
    std::size_t at = 0;
    if (!text.empty() && text[0] == '[') at = 1;
    if (at >= text.size()) return 0;
    return FoldCase(DecodeAt(text, at));
}

}  // namespace

int ListItems::Add(std::string_view text, bool sorted)
{
    if (!sorted) return Insert(-1, text);
    const auto after = std::upper_bound(
        m_texts.begin(), m_texts.end(), text,
        [](std::string_view value, const std::string& item) { return CompareNoCase(value, item) < 0; });
    return Insert(static_cast<int>(after - m_texts.begin()), text);
}

int ListItems::Insert(int index, std::string_view text)
{
    if (index < -1 || index > Count()) return -1;
    if (Count() >= kMaxItems) return -2;
    if (index == -1) index = Count();
    try {
        m_texts.insert(m_texts.begin() + index, std::string(text));
    } catch (const std::bad_alloc&) {
        return -2;
    }
    // The selected item keeps its selection when an item comes before it.
    if (m_selection >= index) ++m_selection;
    return index;
}

void ListItems::Clear()
{
    m_texts.clear();
    m_selection = -1;
    m_top = 0;
}

bool ListItems::Select(int index)
{
    if (index != -1 && !IsIndex(index)) return false;
    m_selection = index;
    return true;
}

void ListItems::SetTop(int top, int rows)
{
    const int lowest = std::max(0, Count() - std::max(rows, 1));
    m_top = std::clamp(top, 0, lowest);
}

void ListItems::ShowSelection(int rows)
{
    rows = std::max(rows, 1);
    int top = m_top;
    if (m_selection >= 0) {
        if (m_selection < top) top = m_selection;
        if (m_selection >= top + rows) top = m_selection - rows + 1;
    }
    SetTop(top, rows);
}

int ListItems::FindPrefix(int after, std::string_view prefix) const
{
    const int count = Count();
    if (count == 0) return -1;
    const int start = IsIndex(after) ? after : -1;
    for (int step = 1; step <= count; ++step) {
        const int index = (start + step) % count;
        if (StartsWithNoCase(Text(index), prefix)) return index;
    }
    return -1;
}

int ListItems::NextStartingWith(char32_t character) const
{
    const int count = Count();
    const char32_t wanted = FoldCase(character);
    for (int step = 1; step <= count; ++step) {
        const int index = ((m_selection < 0 ? -1 : m_selection) + step) % count;
        if (LeadingCharacter(Text(index)) == wanted) return index;
    }
    return -1;
}

int ListItems::Stepped(WORD key, int rows) const
{
    const int count = Count();
    if (count == 0) return -1;
    const int page = std::max(rows - 1, 1);
    const int at = m_selection;
    int target = -1;
    switch (key) {
        case VK_UP:
        case VK_LEFT:
            target = at < 0 ? 0 : at - 1;
            break;
        case VK_DOWN:
        case VK_RIGHT:
            target = at < 0 ? 0 : at + 1;
            break;
        case VK_HOME:
            target = 0;
            break;
        case VK_END:
            target = count - 1;
            break;
        case VK_PRIOR:
            target = at < 0 ? 0 : at - page;
            break;
        case VK_NEXT:
            target = at < 0 ? 0 : at + page;
            break;
        default:
            return -1;
    }
    return std::clamp(target, 0, count - 1);
}

}  // namespace user
