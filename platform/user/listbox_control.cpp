// The list box: a white field of single-line items, one of them selected
// (drawn navy with white text), a focus rectangle on the selected item while
// the box has the focus, and a scroll bar when the items do not all fit.
// The arrow keys, Home, End, Page Up and Page Down move the selection, a typed
// character selects the next item starting with it, a click selects, and a
// double click is announced. The first item shown follows the selection.
#include <algorithm>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/user/control_paint.h"
#include "platform/user/dialog_internal.h"
#include "platform/user/internal.h"
#include "platform/user/listbox_internal.h"
#include "platform/user/window_record.h"
#include "platform/utf8.h"
#include "platform/virtual_keys.h"

namespace user {

namespace {

// ---- The items ----------------------------------------------------------------

// Compares two UTF-8 texts without regard to case: <0, 0 or >0.
int CompareNoCase(std::string_view a, std::string_view b);
// The first character of a text, case folded; a leading '[' (how folder
// names are shown) is passed over. 0 for an empty text.
char32_t LeadingCharacter(std::string_view text);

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

char32_t LeadingCharacter(std::string_view text)
{
    std::size_t at = 0;
    if (!text.empty() && text[0] == '[') at = 1;
    if (at >= text.size()) return 0;
    return FoldCase(DecodeAt(text, at));
}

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

// ---- The scroll bar ------------------------------------------------------------

enum class ScrollPart { None, LineUp, LineDown, PageUp, PageDown, Thumb };

struct ScrollBarLayout {
    RECT bar{0, 0, 0, 0};
    RECT up{0, 0, 0, 0};
    RECT down{0, 0, 0, 0};
    RECT track{0, 0, 0, 0};  // between the arrows
    RECT thumb{0, 0, 0, 0};  // empty when the track has no room for it
};

// The parts of a bar occupying `bar` for a list of `count` items showing
// `rows` at a time from `top`.
ScrollBarLayout LayOutScrollBar(const RECT& bar, int top, int count, int rows);
ScrollPart ScrollPartAt(const ScrollBarLayout& layout, POINT pt);
// The first item shown when the thumb's top edge is dragged to `thumbTop`.
int TopForThumb(const ScrollBarLayout& layout, int thumbTop, int count, int rows);
// `pressed` draws that arrow pushed in.
void PaintScrollBar(HDC dc, const ScrollBarLayout& layout, ScrollPart pressed);

constexpr int kMinThumb = 8;

bool Contains(const RECT& rect, POINT pt)
{
    return pt.x >= rect.left && pt.x < rect.right && pt.y >= rect.top && pt.y < rect.bottom;
}

ScrollBarLayout LayOutScrollBar(const RECT& bar, int top, int count, int rows)
{
    ScrollBarLayout layout;
    layout.bar = bar;
    const int height = bar.bottom - bar.top;
    // A short bar shares its height between the two arrows.
    const int arrow = std::min(kScrollBarWidth, height / 2);
    layout.up = MakeRect(bar.left, bar.top, bar.right, bar.top + arrow);
    layout.down = MakeRect(bar.left, bar.bottom - arrow, bar.right, bar.bottom);
    layout.track = MakeRect(bar.left, bar.top + arrow, bar.right, bar.bottom - arrow);
    const int trackLength = layout.track.bottom - layout.track.top;
    const int hidden = count - rows;
    if (hidden <= 0 || trackLength < kMinThumb) return layout;
    const int thumbLength =
        std::clamp(static_cast<int>(static_cast<long long>(trackLength) * rows / count), kMinThumb, trackLength);
    const int travel = trackLength - thumbLength;
    const int offset = static_cast<int>(static_cast<long long>(travel) * std::clamp(top, 0, hidden) / hidden);
    layout.thumb = MakeRect(bar.left, layout.track.top + offset, bar.right, layout.track.top + offset + thumbLength);
    return layout;
}

ScrollPart ScrollPartAt(const ScrollBarLayout& layout, POINT pt)
{
    if (!Contains(layout.bar, pt)) return ScrollPart::None;
    if (Contains(layout.up, pt)) return ScrollPart::LineUp;
    if (Contains(layout.down, pt)) return ScrollPart::LineDown;
    if (Contains(layout.thumb, pt)) return ScrollPart::Thumb;
    if (layout.thumb.bottom > layout.thumb.top)
        return pt.y < layout.thumb.top ? ScrollPart::PageUp : ScrollPart::PageDown;
    return ScrollPart::None;
}

int TopForThumb(const ScrollBarLayout& layout, int thumbTop, int count, int rows)
{
    const int hidden = count - rows;
    const int thumbLength = layout.thumb.bottom - layout.thumb.top;
    const int travel = (layout.track.bottom - layout.track.top) - thumbLength;
    if (hidden <= 0 || travel <= 0) return 0;
    const int offset = std::clamp(thumbTop - layout.track.top, 0, travel);
    // Rounded to the nearest item, so the thumb lands where it was let go.
    return static_cast<int>((static_cast<long long>(offset) * hidden + travel / 2) / travel);
}

void PaintScrollBar(HDC dc, const ScrollBarLayout& layout, ScrollPart pressed)
{
    FillSolid(dc, layout.track, kFaceColor);
    // A thin line parts the bar from the items.
    FillSolid(dc, MakeRect(layout.bar.left, layout.bar.top, layout.bar.left + 1, layout.bar.bottom), kShadowColor);
    PaintArrow(dc, layout.up, true, pressed == ScrollPart::LineUp);
    PaintArrow(dc, layout.down, false, pressed == ScrollPart::LineDown);
    if (layout.thumb.bottom > layout.thumb.top) PaintRaisedFace(dc, layout.thumb, false);
}

// ---- The window -----------------------------------------------------------------

constexpr int kSunkenBorder = 2;
constexpr int kTextMargin = 2;

struct ListBoxState : WindowExtra {
    ListItems items;
    HFONT font = nullptr;
    int itemHeight = 0;  // 0 until measured in the font
    bool bFocus = false;
    HWND owner = nullptr;                     // the drop-down list it serves
    bool bOpen = false;                       // shown as that drop-down list's open list
    bool bTracking = false;                   // the left button is held on the items
    ScrollPart scrolling = ScrollPart::None;  // the part of the scroll bar held
    int thumbGrab = 0;                        // where on the thumb it was taken
};

ControlStates<ListBoxState> States()
{
    return {};
}

// Indices travel in 16-bit words: -1 (0xFFFF) means none, or the end.
int IndexParam(WPARAM wParam)
{
    return static_cast<std::int16_t>(LOWORD(static_cast<DWORD>(wParam)));
}

DWORD StyleOf(HWND window)
{
    const WindowRecord* record = LookUpWindow(window);
    return record ? record->style : 0;
}

int ItemHeight(ListBoxState& state)
{
    if (state.itemHeight > 0) return state.itemHeight;
    MeasuringDC measuring(state.font);
    TEXTMETRIC metrics{};
    GetTextMetrics(measuring.Get(), &metrics);
    state.itemHeight = std::max<int>(metrics.tmHeight, 1);
    return state.itemHeight;
}

// ---- Geometry -------------------------------------------------------------------

int FrameWidth(HWND window, const ListBoxState& state)
{
    if (state.bOpen) return 1;
    return (StyleOf(window) & WS_BORDER) ? kSunkenBorder : 0;
}

RECT InsideFrame(HWND window, const ListBoxState& state)
{
    RECT client;
    GetClientRect(window, &client);
    const int frame = FrameWidth(window, state);
    return InsetRect(client, frame, frame);
}

int RowsIn(const RECT& area, int itemHeight)
{
    return std::max(1, (area.bottom - area.top) / itemHeight);
}

bool HasScrollBar(HWND window, ListBoxState& state)
{
    if (!(StyleOf(window) & WS_VSCROLL)) return false;
    return state.items.Count() > RowsIn(InsideFrame(window, state), ItemHeight(state));
}

RECT ItemsArea(HWND window, ListBoxState& state)
{
    RECT area = InsideFrame(window, state);
    if (HasScrollBar(window, state))
        area.right = static_cast<std::int16_t>(std::max<int>(area.left, area.right - kScrollBarWidth));
    return area;
}

int Rows(HWND window, ListBoxState& state)
{
    return RowsIn(ItemsArea(window, state), ItemHeight(state));
}

ScrollBarLayout ScrollBarOf(HWND window, ListBoxState& state)
{
    const RECT inside = InsideFrame(window, state);
    const RECT bar =
        MakeRect(std::max<int>(inside.left, inside.right - kScrollBarWidth), inside.top, inside.right, inside.bottom);
    return LayOutScrollBar(bar, state.items.Top(), state.items.Count(), Rows(window, state));
}

RECT RowRect(HWND window, ListBoxState& state, int index)
{
    const RECT area = ItemsArea(window, state);
    const int top = area.top + (index - state.items.Top()) * ItemHeight(state);
    return MakeRect(area.left, top, area.right, top + ItemHeight(state));
}

bool IsInside(const RECT& rect, POINT pt)
{
    return pt.x >= rect.left && pt.x < rect.right && pt.y >= rect.top && pt.y < rect.bottom;
}

int ItemAtPoint(HWND window, ListBoxState& state, POINT pt)
{
    const RECT area = ItemsArea(window, state);
    if (!IsInside(area, pt)) return -1;
    const int index = state.items.Top() + (pt.y - area.top) / ItemHeight(state);
    return state.items.IsIndex(index) ? index : -1;
}

POINT PointOf(LPARAM lParam)
{
    return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
}

// ---- Painting ---------------------------------------------------------------------

void PaintFrame(HDC dc, HWND window, const ListBoxState& state, const RECT& client)
{
    if (state.bOpen) {
        FrameSolid(dc, client, kFrameColor);
    } else if (StyleOf(window) & WS_BORDER) {
        // Sunken like an edit field.
        DrawEdge(dc, client, kShadowColor, kHighlightColor, 1);
        DrawEdge(dc, InsetRect(client, 1, 1), kFrameColor, kFaceColor, 1);
    }
}

void PaintItems(HDC dc, HWND window, ListBoxState& state)
{
    const RECT area = ItemsArea(window, state);
    ScopedClip clip(dc, area);
    const std::uint32_t textColor = (StyleOf(window) & WS_DISABLED) ? kGrayTextColor : kTextColor;
    const int last = std::min(state.items.Count(), state.items.Top() + Rows(window, state) + 1);
    for (int index = state.items.Top(); index < last; ++index) {
        const RECT row = RowRect(window, state, index);
        const bool selected = index == state.items.Selection();
        if (selected) FillSolid(dc, row, kSelectionColor);
        RECT text = MakeRect(row.left + kTextMargin, row.top, row.right - kTextMargin, row.bottom);
        DrawControlText(dc, state.font, state.items.Text(index).c_str(), text,
                        DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, selected ? kSelectedTextColor : textColor);
    }
    if (state.bFocus && !state.bOpen) {
        // The focus rectangle marks the selection, or the first item shown while there is none.
        const int caret = state.items.Selection() >= 0 ? state.items.Selection() : state.items.Top();
        DrawFocusDots(dc, state.items.Count() > 0
                              ? RowRect(window, state, caret)
                              : MakeRect(area.left, area.top, area.right, area.top + ItemHeight(state)));
    }
}

void Paint(HWND window)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    ListBoxState* state = States().Find(window);
    if (dc && state) {
        RECT client;
        GetClientRect(window, &client);
        FillSolid(dc, client, kFieldColor);
        PaintFrame(dc, window, *state, client);
        PaintItems(dc, window, *state);
        if (HasScrollBar(window, *state)) PaintScrollBar(dc, ScrollBarOf(window, *state), state->scrolling);
    }
    EndPaint(window, &paint);
}

void Redraw(HWND window)
{
    InvalidateRect(window, nullptr, FALSE);
}

// ---- Selection ---------------------------------------------------------------------

void Notify(HWND window, WORD code)
{
    const WindowRecord* record = LookUpWindow(window);
    const ListBoxState* state = States().Find(window);
    if (!record || !state || state->owner || !(record->style & LBS_NOTIFY) || !record->parent) return;
    SendMessage(record->parent, WM_COMMAND, MAKELONG(record->id, code), reinterpret_cast<LPARAM>(window));
}

// Selects an item the user pointed out, shows it and tells the parent.
void ChooseItem(HWND window, ListBoxState& state, int index)
{
    const int before = state.items.Selection(), top = state.items.Top();
    state.items.Select(index);
    state.items.ShowSelection(Rows(window, state));
    if (before != index || top != state.items.Top()) Redraw(window);
    if (before != index) Notify(window, LBN_SELCHANGE);
}

void ScrollTo(HWND window, ListBoxState& state, int top)
{
    const int before = state.items.Top();
    state.items.SetTop(top, Rows(window, state));
    if (state.items.Top() != before) Redraw(window);
}

// ---- Keyboard and mouse -------------------------------------------------------------

void OnKeyDown(HWND window, ListBoxState& state, WPARAM key)
{
    const int target = state.items.Stepped(static_cast<WORD>(key), Rows(window, state));
    if (target >= 0) ChooseItem(window, state, target);
}

void OnChar(HWND window, ListBoxState& state, WPARAM character)
{
    if (character < 0x20 || character == 0x7F) return;
    const int target = state.items.NextStartingWith(static_cast<char32_t>(character));
    if (target >= 0) ChooseItem(window, state, target);
}

void ScrollByPart(HWND window, ListBoxState& state, ScrollPart part)
{
    const int rows = Rows(window, state), top = state.items.Top();
    switch (part) {
        case ScrollPart::LineUp:
            ScrollTo(window, state, top - 1);
            break;
        case ScrollPart::LineDown:
            ScrollTo(window, state, top + 1);
            break;
        case ScrollPart::PageUp:
            ScrollTo(window, state, top - std::max(rows - 1, 1));
            break;
        case ScrollPart::PageDown:
            ScrollTo(window, state, top + std::max(rows - 1, 1));
            break;
        default:
            break;
    }
}

void TakeCapture(HWND window, const ListBoxState& state)
{
    if (!state.bOpen) SetCaptureWindow(window);
}

void OnScrollBarDown(HWND window, ListBoxState& state, POINT pt)
{
    const ScrollBarLayout layout = ScrollBarOf(window, state);
    state.scrolling = ScrollPartAt(layout, pt);
    if (state.scrolling == ScrollPart::Thumb) state.thumbGrab = pt.y - layout.thumb.top;
    ScrollByPart(window, state, state.scrolling);
    TakeCapture(window, state);
    Redraw(window);
}

void OnButtonDown(HWND window, UINT message, LPARAM lParam)
{
    ListBoxState* state = States().Find(window);
    if (state && !state->bOpen && GetFocus() != window) {
        SetFocus(window);
        state = States().Find(window);
    }
    if (!state) return;
    const POINT pt = PointOf(lParam);
    if (HasScrollBar(window, *state) && IsInside(ScrollBarOf(window, *state).bar, pt)) {
        OnScrollBarDown(window, *state, pt);
        return;
    }
    const int index = ItemAtPoint(window, *state, pt);
    if (!IsInside(ItemsArea(window, *state), pt)) return;
    state->bTracking = true;
    TakeCapture(window, *state);
    if (index < 0) return;
    ChooseItem(window, *state, index);
    if (message == WM_LBUTTONDBLCLK && States().Find(window)) Notify(window, LBN_DBLCLK);
}

// A held button drags the selection along, and past the top or the bottom it scrolls.
void OnTrackingMove(HWND window, ListBoxState& state, POINT pt)
{
    const RECT area = ItemsArea(window, state);
    int index = ItemAtPoint(window, state, pt);
    if (pt.y < area.top) index = std::max(state.items.Top() - 1, 0);
    if (pt.y >= area.bottom) index = std::min(state.items.Top() + Rows(window, state), state.items.Count() - 1);
    if (index >= 0) ChooseItem(window, state, index);
}

void OnMouseMove(HWND window, LPARAM lParam)
{
    ListBoxState* state = States().Find(window);
    if (!state) return;
    const POINT pt = PointOf(lParam);
    if (state->scrolling == ScrollPart::Thumb) {
        const ScrollBarLayout layout = ScrollBarOf(window, *state);
        ScrollTo(window, *state,
                 TopForThumb(layout, pt.y - state->thumbGrab, state->items.Count(), Rows(window, *state)));
    } else if (state->bTracking) {
        OnTrackingMove(window, *state, pt);
    } else if (state->bOpen && state->scrolling == ScrollPart::None) {
        // An open drop-down list follows the mouse without a button.
        const int index = ItemAtPoint(window, *state, pt);
        if (index >= 0) ChooseItem(window, *state, index);
    }
}

void EndMouse(HWND window, ListBoxState& state)
{
    const bool wasScrolling = state.scrolling != ScrollPart::None;
    state.bTracking = false;
    state.scrolling = ScrollPart::None;
    if (!state.bOpen) ReleaseCaptureWindow(window);
    if (wasScrolling) Redraw(window);
}

// ---- Messages --------------------------------------------------------------------

LRESULT OnAdd(HWND window, ListBoxState& state, UINT message, WPARAM wParam, LPARAM lParam)
{
    LPCSTR text = reinterpret_cast<LPCSTR>(lParam);
    const int index = message == LB_ADDSTRING ? state.items.Add(text ? text : "", (StyleOf(window) & LBS_SORT) != 0)
                                              : state.items.Insert(IndexParam(wParam), text ? text : "");
    if (index == -2) return LB_ERRSPACE;
    if (index < 0) return LB_ERR;
    Redraw(window);
    return index;
}

LRESULT OnSetSelection(HWND window, ListBoxState& state, WPARAM wParam)
{
    const int index = IndexParam(wParam);
    if (!state.items.Select(index)) return LB_ERR;
    state.items.ShowSelection(Rows(window, state));
    Redraw(window);
    // Taking the selection away answers LB_ERR too, as the platform does.
    return index < 0 ? LB_ERR : index;
}

LRESULT OnGetText(const ListBoxState& state, WPARAM wParam, LPARAM lParam)
{
    const int index = IndexParam(wParam);
    auto* buffer = reinterpret_cast<char*>(lParam);
    if (!state.items.IsIndex(index) || !buffer) return LB_ERR;
    // The caller's buffer holds LB_GETTEXTLEN + 1 bytes, as the platform asks.
    const std::string& text = state.items.Text(index);
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<LRESULT>(text.size());
}

LRESULT OnFind(const ListBoxState& state, WPARAM wParam, LPARAM lParam)
{
    LPCSTR prefix = reinterpret_cast<LPCSTR>(lParam);
    if (!prefix) return LB_ERR;
    const int found = state.items.FindPrefix(IndexParam(wParam), prefix);
    return found < 0 ? LB_ERR : found;
}

LRESULT OnGetItemRect(HWND window, ListBoxState& state, WPARAM wParam, LPARAM lParam)
{
    const int index = IndexParam(wParam);
    auto* rect = reinterpret_cast<RECT*>(lParam);
    if (!state.items.IsIndex(index) || !rect) return LB_ERR;
    *rect = RowRect(window, state, index);
    return LB_OKAY;
}

LRESULT OnListMessage(HWND window, ListBoxState& state, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
        case LB_ADDSTRING:
        case LB_INSERTSTRING:
            return OnAdd(window, state, message, wParam, lParam);
        case LB_RESETCONTENT:
            state.items.Clear();
            Redraw(window);
            return LB_OKAY;
        case LB_SETCURSEL:
            return OnSetSelection(window, state, wParam);
        case LB_GETCURSEL:
            return state.items.Selection() < 0 ? LB_ERR : state.items.Selection();
        case LB_GETTEXT:
            return OnGetText(state, wParam, lParam);
        case LB_GETTEXTLEN: {
            const int index = IndexParam(wParam);
            return state.items.IsIndex(index) ? static_cast<LRESULT>(state.items.Text(index).size()) : LB_ERR;
        }
        case LB_GETCOUNT:
            return state.items.Count();
        case LB_GETTOPINDEX:
            return state.items.Top();
        case LB_SETTOPINDEX:
            if (!state.items.IsIndex(IndexParam(wParam))) return LB_ERR;
            ScrollTo(window, state, IndexParam(wParam));
            return LB_OKAY;
        case LB_FINDSTRING:
            return OnFind(state, wParam, lParam);
        case LB_GETITEMRECT:
            return OnGetItemRect(window, state, wParam, lParam);
        default:
            return DefWindowProc(window, message, wParam, lParam);
    }
}

LRESULT OnWindowMessage(HWND window, ListBoxState& state, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
        case WM_GETDLGCODE:
            return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case WM_SETFONT:
            state.font = reinterpret_cast<HFONT>(wParam);
            state.itemHeight = 0;
            state.items.ShowSelection(Rows(window, state));
            if (lParam) Redraw(window);
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(state.font);
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            state.bFocus = message == WM_SETFOCUS;
            if (!state.bFocus) EndMouse(window, state);
            Redraw(window);
            return 0;
        case WM_KEYDOWN:
            OnKeyDown(window, state, wParam);
            return 0;
        case WM_CHAR:
            OnChar(window, state, wParam);
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            OnButtonDown(window, message, lParam);
            return 0;
        case WM_MOUSEMOVE:
            OnMouseMove(window, lParam);
            return 0;
        case WM_LBUTTONUP:
            EndMouse(window, state);
            return 0;
        case WM_ENABLE:
            Redraw(window);
            return 0;
        case WM_ERASEBKGND:
            return TRUE;  // the paint fills the whole box
        case WM_PAINT:
            Paint(window);
            return 0;
        default:
            return OnListMessage(window, state, message, wParam, lParam);
    }
}

}  // namespace

void SetListOwner(HWND list, HWND owner)
{
    if (ListBoxState* state = States().Find(list)) state->owner = owner;
}

void SetListOpen(HWND list, bool open)
{
    ListBoxState* state = States().Find(list);
    if (!state || !state->owner) return;
    state->bOpen = open;
    state->bTracking = false;
    state->scrolling = ScrollPart::None;
    if (open) state->items.ShowSelection(Rows(list, *state));
    Redraw(list);
}

int ListItemHeight(HWND list)
{
    ListBoxState* state = States().Find(list);
    return state ? ItemHeight(*state) : 1;
}

int ListItemAt(HWND list, POINT pt)
{
    ListBoxState* state = States().Find(list);
    return state ? ItemAtPoint(list, *state, pt) : -1;
}

bool IsOnListScrollBar(HWND list, POINT pt)
{
    ListBoxState* state = States().Find(list);
    return state && HasScrollBar(list, *state) && IsInside(ScrollBarOf(list, *state).bar, pt);
}

LRESULT ListBoxWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return States().Dispatch(window, message, wParam, lParam, OnWindowMessage);
}

}  // namespace user
