// The items of a list box: single-line UTF-8 texts, at most one of them
// selected, and the first one shown. Knows nothing of windows. Internal to
// USER.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/win16.h"

namespace user {

class ListItems {
public:
    // Indices travel in 16-bit words on the platform, so a list holds no more.
    static constexpr int kMaxItems = 32767;

    int Count() const { return static_cast<int>(m_texts.size()); }
    const std::string& Text(int index) const { return m_texts[static_cast<std::size_t>(index)]; }
    bool IsIndex(int index) const { return index >= 0 && index < Count(); }

    // The index the text got, or -2 (no room) when the list is full. Sorted:
    // after the items that compare equal, so equal texts keep their order.
    int Add(std::string_view text, bool sorted);
    // At `index` (-1: the end); -1 for an index past the end, -2 when full.
    int Insert(int index, std::string_view text);
    void Clear();

    int Selection() const { return m_selection; }
    // -1 takes the selection away; false (and nothing changed) for an index
    // outside the list.
    bool Select(int index);

    int Top() const { return m_top; }
    // Shows from `top`, as far as `rows` rows let the last item rise.
    void SetTop(int top, int rows);
    // Scrolls as little as keeps the selection within `rows` rows.
    void ShowSelection(int rows);

    // The first item after `after` (-1: from the top) whose text starts with
    // `prefix`, compared without regard to case, searching round to the
    // start; -1 when there is none.
    int FindPrefix(int after, std::string_view prefix) const;
    // The next item after the selection whose text starts with the typed
    // character (without regard to case), round to the start; -1 for none.
    int NextStartingWith(char32_t character) const;
    // The index a navigation key (arrows, Home, End, Page Up and Page Down)
    // moves the selection to, `rows` being a page; -1 for another key or an
    // empty list.
    int Stepped(WORD key, int rows) const;

private:
    std::vector<std::string> m_texts;
    int m_selection = -1;
    int m_top = 0;
};

}  // namespace user
