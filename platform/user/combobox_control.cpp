// The drop-down list (CBS_DROPDOWNLIST): a sunken field showing the selected
// item, with an arrow button on its right, over a list box of its own that
// opens under the field. Closed, the arrow keys and a typed character change
// the selection; Alt+Down, Alt+Up, F4 or a click open the list. Open, the
// keys and the mouse move a highlight through the list; Enter, F4 or a click
// on an item choose it, Escape or a click elsewhere close the list and keep
// the selection it had. A change the user made is announced with
// CBN_SELCHANGE once the list is closed.
#include <algorithm>

#include "platform/gdi/gdi.h"
#include "platform/user/control_paint.h"
#include "platform/user/dialog_internal.h"
#include "platform/user/internal.h"
#include "platform/user/listbox_internal.h"
#include "platform/user/window_record.h"
#include "platform/utf8.h"

namespace user {

namespace {

// ---- The open list ------------------------------------------------------------

// The height of the closed field for items `itemHeight` pixels high: that of
// an edit field of 12 dialog units in the same font.
int ComboFieldHeight(int itemHeight);

// Shows `list` (a child of the combo box's parent) under or over the field,
// as many rows as the combo box's `extent` (the height the program gave it,
// field included) and the parent's client area allow, on top of its siblings.
void ShowOpenList(HWND combo, HWND list, int extent);
// Hides it again; what it covered is drawn anew.
void HideOpenList(HWND list);

// The combo box shrinks to its field when its font is known; the height the
// program gave it stays the extent of the open list.
void FitComboToField(HWND combo, int fieldHeight);

// A point in the combo box's client coordinates in those of its list.
POINT ComboPointInList(HWND combo, HWND list, POINT pt);

constexpr int kListFrame = 1;

// The rectangle (parent client coordinates) of `rows` rows below or above the field.
RECT ListRect(const RECT& field, int rows, int itemHeight, bool below)
{
    const int height = rows * itemHeight + 2 * kListFrame;
    return below ? MakeRect(field.left, field.bottom, field.right, field.bottom + height)
                 : MakeRect(field.left, field.top - height, field.right, field.top);
}

RECT PlaceList(const RECT& field, int rows, int itemHeight, int parentHeight)
{
    const int roomBelow = parentHeight - field.bottom, roomAbove = field.top;
    const int wanted = rows * itemHeight + 2 * kListFrame;
    if (wanted <= roomBelow) return ListRect(field, rows, itemHeight, true);
    if (wanted <= roomAbove) return ListRect(field, rows, itemHeight, false);
    // Neither side holds them all: the roomier side holds what fits.
    const bool below = roomBelow >= roomAbove;
    const int fitting = std::max(1, ((below ? roomBelow : roomAbove) - 2 * kListFrame) / itemHeight);
    return ListRect(field, std::min(rows, fitting), itemHeight, below);
}

int ComboFieldHeight(int itemHeight)
{
    return (itemHeight * 3 + 1) / 2;
}

void ShowOpenList(HWND combo, HWND list, int extent)
{
    const WindowRecord* comboRecord = LookUpWindow(combo);
    if (!comboRecord || !IsWindow(list)) return;
    const int itemHeight = std::max(ListItemHeight(list), 1);
    const RECT field = comboRecord->rcWindow;
    const int count = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
    const int allowed = std::max(1, (extent - (field.bottom - field.top) - 2 * kListFrame) / itemHeight);
    const int rows = std::clamp(count, 1, allowed);
    RECT parentClient;
    GetClientRect(comboRecord->parent, &parentClient);
    MoveChildWindow(list, PlaceList(field, rows, itemHeight, parentClient.bottom));
    RaiseChildWindow(list);
    SetListOpen(list, true);
    ShowChildWindow(list, true);
}

void HideOpenList(HWND list)
{
    const WindowRecord* record = LookUpWindow(list);
    if (!record || !record->bVisible) return;
    SetListOpen(list, false);
    ShowChildWindow(list, false);
}

void FitComboToField(HWND combo, int fieldHeight)
{
    const WindowRecord* record = LookUpWindow(combo);
    if (!record || record->rcWindow.bottom - record->rcWindow.top == fieldHeight) return;
    RECT fitted = record->rcWindow;
    fitted.bottom = static_cast<std::int16_t>(fitted.top + fieldHeight);
    MoveChildWindow(combo, fitted);
}

POINT ComboPointInList(HWND combo, HWND list, POINT pt)
{
    const WindowRecord* comboRecord = LookUpWindow(combo);
    const WindowRecord* listRecord = LookUpWindow(list);
    if (!comboRecord || !listRecord) return pt;
    const POINT from = SurfaceOrigin(*comboRecord), to = SurfaceOrigin(*listRecord);
    return POINT{static_cast<std::int16_t>(pt.x + from.x - to.x), static_cast<std::int16_t>(pt.y + from.y - to.y)};
}

// ---- The field ----------------------------------------------------------------

constexpr int kSunkenBorder = 2;
constexpr int kTextMargin = 2;
constexpr WPARAM kKeyF4 = VK_F1 + 3;

struct ComboState : WindowExtra {
    HWND list = nullptr;  // the list box that holds the items
    HFONT font = nullptr;
    int extent = 0;  // the height the program gave the control: field and open list
    bool bFocus = false;
    bool bOpen = false;
    bool bOpeningClick = false;  // the button that opened the list is still down
    int selectionBefore = -1;    // while open: the selection to keep when nothing is chosen
};

ControlStates<ComboState> States()
{
    return {};
}

const WindowRecord* RecordOf(HWND window)
{
    return LookUpWindow(window);
}

int Selection(const ComboState& state)
{
    return static_cast<int>(SendMessage(state.list, LB_GETCURSEL, 0, 0));
}

void Redraw(HWND window)
{
    InvalidateRect(window, nullptr, FALSE);
}

void Notify(HWND window, WORD code)
{
    const WindowRecord* record = RecordOf(window);
    if (record && record->parent)
        SendMessage(record->parent, WM_COMMAND, MAKELONG(record->id, code), reinterpret_cast<LPARAM>(window));
}

// ---- Painting ---------------------------------------------------------------------

std::string SelectedText(const ComboState& state)
{
    const int index = Selection(state);
    if (index < 0) return {};
    const LRESULT length = SendMessage(state.list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length < 0) return {};
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    SendMessage(state.list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

RECT ButtonRect(const RECT& client)
{
    const RECT inside = InsetRect(client, kSunkenBorder, kSunkenBorder);
    return MakeRect(std::max<int>(inside.left, inside.right - kScrollBarWidth), inside.top, inside.right,
                    inside.bottom);
}

void PaintField(HDC dc, const WindowRecord& record, const ComboState& state, const RECT& client)
{
    FillSolid(dc, client, kFieldColor);
    DrawEdge(dc, client, kShadowColor, kHighlightColor, 1);
    DrawEdge(dc, InsetRect(client, 1, 1), kFrameColor, kFaceColor, 1);
    const RECT button = ButtonRect(client);
    PaintArrow(dc, button, false, state.bOpen);
    const RECT inside = InsetRect(client, kSunkenBorder, kSunkenBorder);
    const RECT area = MakeRect(inside.left + 1, inside.top + 1, button.left - 1, inside.bottom - 1);
    const bool highlighted = state.bFocus && !state.bOpen;
    if (highlighted) FillSolid(dc, area, kSelectionColor);
    const std::uint32_t color = (record.style & WS_DISABLED) ? kGrayTextColor
                                : highlighted                ? kSelectedTextColor
                                                             : kTextColor;
    const std::string text = SelectedText(state);
    DrawControlText(dc, state.font, text.c_str(), MakeRect(area.left + kTextMargin, area.top, area.right, area.bottom),
                    DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, color);
    if (highlighted) DrawFocusDots(dc, area);
}

void Paint(HWND window)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    const WindowRecord* record = RecordOf(window);
    const ComboState* state = States().Find(window);
    if (dc && record && state) {
        RECT client;
        GetClientRect(window, &client);
        PaintField(dc, *record, *state, client);
    }
    EndPaint(window, &paint);
}

// ---- Opening and closing -----------------------------------------------------------

void Open(HWND window)
{
    ComboState* state = States().Find(window);
    if (!state || state->bOpen || !IsWindow(state->list)) return;
    Notify(window, CBN_DROPDOWN);
    if ((state = States().Find(window)) == nullptr || state->bOpen) return;
    state->bOpen = true;
    state->selectionBefore = Selection(*state);
    ShowOpenList(window, state->list, state->extent);
    SetCaptureWindow(window);
    Redraw(window);
}

// `choose` keeps the highlighted item; otherwise the selection goes back to
// what it was when the list opened.
void Close(HWND window, bool choose)
{
    ComboState* state = States().Find(window);
    if (!state || !state->bOpen) return;
    state->bOpen = state->bOpeningClick = false;
    HideOpenList(state->list);
    ReleaseCaptureWindow(window);
    if (!choose) SendMessage(state->list, LB_SETCURSEL, static_cast<WPARAM>(state->selectionBefore), 0);
    const bool changed = Selection(*state) != state->selectionBefore;
    Redraw(window);
    Notify(window, CBN_CLOSEUP);
    if (changed) Notify(window, CBN_SELCHANGE);
}

// ---- Keyboard ----------------------------------------------------------------------

// Hands a key or a character to the list; closed, a change of the selection is announced.
void PassToList(HWND window, UINT message, WPARAM wParam)
{
    ComboState* state = States().Find(window);
    if (!state) return;
    const int before = Selection(*state);
    SendMessage(state->list, message, wParam, 0);
    if ((state = States().Find(window)) == nullptr || Selection(*state) == before) return;
    // Open, the field shows the highlighted item; the choice is announced when the list closes.
    Redraw(window);
    if (!state->bOpen) Notify(window, CBN_SELCHANGE);
}

bool ShiftHeld()
{
    return (HeldModifiers() & backend::kModShift) != 0;
}

void OnKeyDownOpen(HWND window, WPARAM key)
{
    switch (key) {
        case VK_RETURN:
        case kKeyF4:
            Close(window, true);
            return;
        case VK_ESCAPE:
            Close(window, false);
            return;
        case VK_TAB: {
            Close(window, true);
            const WindowRecord* record = RecordOf(window);
            if (record && record->parent) SendMessage(record->parent, WM_NEXTDLGCTL, ShiftHeld() ? 1 : 0, 0);
            return;
        }
        default:
            PassToList(window, WM_KEYDOWN, key);
    }
}

void OnKeyDown(HWND window, const ComboState& state, WPARAM key)
{
    if (state.bOpen) {
        OnKeyDownOpen(window, key);
    } else if (key == kKeyF4) {
        Open(window);
    } else {
        PassToList(window, WM_KEYDOWN, key);
    }
}

void OnSysKeyDown(HWND window, const ComboState& state, WPARAM key)
{
    if (key != VK_DOWN && key != VK_UP) return;
    if (state.bOpen)
        Close(window, true);
    else
        Open(window);
}

// ---- Mouse ---------------------------------------------------------------------------

bool IsInside(HWND window, POINT pt)
{
    RECT client;
    GetClientRect(window, &client);
    return PtInRect(&client, pt) != FALSE;
}

void OnButtonDown(HWND window, ComboState& state, WPARAM wParam, POINT pt)
{
    if (!state.bOpen) {
        if (GetFocus() != window) SetFocus(window);
        if (GetFocus() != window) return;
        Open(window);
        if (ComboState* opened = States().Find(window); opened && opened->bOpen) opened->bOpeningClick = true;
        return;
    }
    const POINT inList = ComboPointInList(window, state.list, pt);
    if (IsInside(state.list, inList)) {
        state.bOpeningClick = false;
        SendMessage(state.list, WM_LBUTTONDOWN, wParam, MAKELPARAM(inList.x, inList.y));
        return;
    }
    // A click on the field or anywhere else closes the list without a choice.
    Close(window, false);
}

void OnButtonUp(HWND window, ComboState& state, WPARAM wParam, POINT pt)
{
    if (!state.bOpen) return;
    const POINT inList = ComboPointInList(window, state.list, pt);
    const bool onItem = ListItemAt(state.list, inList) >= 0 && !IsOnListScrollBar(state.list, inList);
    SendMessage(state.list, WM_LBUTTONUP, wParam, MAKELPARAM(inList.x, inList.y));
    if (onItem) {
        Close(window, true);
        return;
    }
    // Letting go of the click that opened the list leaves it open to choose from.
    if (ComboState* still = States().Find(window)) still->bOpeningClick = false;
}

void OnMouse(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    ComboState* state = States().Find(window);
    if (!state) return;
    const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (message) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            OnButtonDown(window, *state, wParam, pt);
            break;
        case WM_LBUTTONUP:
            OnButtonUp(window, *state, wParam, pt);
            break;
        case WM_MOUSEMOVE:
            if (state->bOpen) {
                const POINT inList = ComboPointInList(window, state->list, pt);
                const int before = Selection(*state);
                SendMessage(state->list, WM_MOUSEMOVE, wParam, MAKELPARAM(inList.x, inList.y));
                if ((state = States().Find(window)) != nullptr && Selection(*state) != before) Redraw(window);
            }
            break;
        default:
            break;
    }
}

// ---- Messages --------------------------------------------------------------------------

LRESULT OnCreate(HWND window, ComboState& state, const CREATESTRUCT& create)
{
    const WindowRecord* record = RecordOf(window);
    if (!record || !record->parent) return -1;
    state.extent = create.cy;
    const DWORD scroll = record->style & WS_VSCROLL;
    state.list = CreateWindowEx(0, "ListBox", "", WS_CHILD | scroll, create.x, create.y + create.cy, create.cx,
                                create.cy, record->parent, nullptr, create.hInstance, nullptr);
    if (!state.list) return -1;
    SetListOwner(state.list, window);
    FitComboToField(window, ComboFieldHeight(ListItemHeight(state.list)));
    return 0;
}

void OnSetFont(HWND window, ComboState& state, WPARAM wParam, LPARAM lParam)
{
    state.font = reinterpret_cast<HFONT>(wParam);
    SendMessage(state.list, WM_SETFONT, wParam, 0);
    FitComboToField(window, ComboFieldHeight(ListItemHeight(state.list)));
    if (lParam) Redraw(window);
}

// The combo box's own messages: most are the list's, and a new selection shows in the field.
LRESULT OnComboMessage(HWND window, ComboState& state, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
        case CB_ADDSTRING:
            return SendMessage(state.list, LB_ADDSTRING, 0, lParam);
        case CB_GETCOUNT:
            return SendMessage(state.list, LB_GETCOUNT, 0, 0);
        case CB_GETCURSEL:
            return SendMessage(state.list, LB_GETCURSEL, 0, 0);
        case CB_GETLBTEXT:
            return SendMessage(state.list, LB_GETTEXT, wParam, lParam);
        case CB_GETLBTEXTLEN:
            return SendMessage(state.list, LB_GETTEXTLEN, wParam, 0);
        case CB_RESETCONTENT:
            Redraw(window);
            return SendMessage(state.list, LB_RESETCONTENT, 0, 0);
        case CB_SETCURSEL:
            Redraw(window);
            return SendMessage(state.list, LB_SETCURSEL, wParam, 0);
        case CB_SHOWDROPDOWN:
            if (wParam)
                Open(window);
            else
                Close(window, true);
            return TRUE;
        case CB_GETDROPPEDSTATE:
            return state.bOpen ? TRUE : FALSE;
        default:
            return DefWindowProc(window, message, wParam, lParam);
    }
}

LRESULT OnFocus(HWND window, ComboState& state, bool focus)
{
    state.bFocus = focus;
    if (!focus) Close(window, false);
    Redraw(window);
    return 0;
}

LRESULT OnWindowMessage(HWND window, ComboState& state, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
        case WM_CREATE:
            return OnCreate(window, state, *reinterpret_cast<const CREATESTRUCT*>(lParam));
        case WM_DESTROY:
            ReleaseCaptureWindow(window);
            if (IsWindow(state.list)) DestroyWindow(state.list);
            return 0;
        case WM_GETDLGCODE:
            // Open, every key is the list's: Enter chooses and Escape closes.
            return DLGC_WANTARROWS | DLGC_WANTCHARS | (state.bOpen ? DLGC_WANTALLKEYS : 0);
        case WM_SETFONT:
            OnSetFont(window, state, wParam, lParam);
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(state.font);
        case WM_GETTEXT:
            return static_cast<LRESULT>(CopyTextToBuffer(SelectedText(state), reinterpret_cast<LPSTR>(lParam), wParam));
        case WM_GETTEXTLENGTH:
            return static_cast<LRESULT>(SelectedText(state).size());
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            return OnFocus(window, state, message == WM_SETFOCUS);
        case WM_KEYDOWN:
            OnKeyDown(window, state, wParam);
            return 0;
        case WM_SYSKEYDOWN:
            OnSysKeyDown(window, state, wParam);
            return 0;
        case WM_CHAR:
            if (wParam >= 0x20 && wParam != 0x7F) PassToList(window, WM_CHAR, wParam);
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_LBUTTONUP:
        case WM_MOUSEMOVE:
            OnMouse(window, message, wParam, lParam);
            return 0;
        case WM_ENABLE:
            if (!wParam) Close(window, false);
            Redraw(window);
            return 0;
        case WM_ERASEBKGND:
            return TRUE;  // the paint fills the whole field
        case WM_PAINT:
            Paint(window);
            return 0;
        default:
            return OnComboMessage(window, state, message, wParam, lParam);
    }
}

}  // namespace

LRESULT ComboBoxWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return States().Dispatch(window, message, wParam, lParam, OnWindowMessage);
}

}  // namespace user
