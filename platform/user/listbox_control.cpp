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
#include "platform/user/list_items.h"
#include "platform/user/listbox_internal.h"
#include "platform/user/scroll_bar.h"
#include "platform/user/window_record.h"
#include "platform/utf8.h"
#include "platform/virtual_keys.h"

namespace user {

namespace {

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

int ItemAtPoint(HWND window, ListBoxState& state, POINT pt)
{
    const RECT area = ItemsArea(window, state);
    if (!PtInRect(&area, pt)) return -1;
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
    if (IsOnListScrollBar(window, pt)) {
        OnScrollBarDown(window, *state, pt);
        return;
    }
    const int index = ItemAtPoint(window, *state, pt);
    const RECT items = ItemsArea(window, *state);
    if (!PtInRect(&items, pt)) return;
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
    if (!state || !HasScrollBar(list, *state)) return false;
    const RECT bar = ScrollBarOf(list, *state).bar;
    return PtInRect(&bar, pt) != FALSE;
}

LRESULT ListBoxWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return States().Dispatch(window, message, wParam, lParam, OnWindowMessage);
}

}  // namespace user
