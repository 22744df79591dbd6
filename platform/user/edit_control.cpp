// The single-line edit control: a white field with a black border, the text
// scrolled sideways to keep the caret in view, the selection made with the
// mouse (a double click selects a word) or with Shift and the arrow, Home and
// End keys, typing that replaces the selection, Backspace and Delete. There
// is no clipboard. The parent hears EN_CHANGE whenever the text changes.
#include <algorithm>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/user/control_paint.h"
#include "platform/user/dialog_internal.h"
#include "platform/user/edit_buffer.h"
#include "platform/user/internal.h"
#include "platform/user/window_record.h"
#include "platform/utf8.h"

namespace user {

namespace {

constexpr int kTextMargin = 2;

struct EditState : WindowExtra {
    EditBuffer buffer;
    HFONT font = nullptr;
    bool bFocus = false;
    bool bSelecting = false;  // the left mouse button drags out a selection
    std::int64_t scroll = 0;  // pixels of the text scrolled out on the left

    // Where each character boundary lies: starts[i] is a byte offset, xs[i]
    // its distance in pixels from the start of the text.
    bool bLaidOut = false;
    std::vector<std::size_t> starts;
    std::vector<std::int64_t> xs;
    int lineHeight = 0;
};

ControlStates<EditState> States()
{
    return {};
}

void LayOut(EditState& state)
{
    if (state.bLaidOut) return;
    MeasuringDC measuring(state.font);
    TEXTMETRIC metrics{};
    GetTextMetrics(measuring.Get(), &metrics);
    state.lineHeight = metrics.tmHeight;
    state.starts.clear();
    state.xs.clear();
    const std::string& text = state.buffer.Text();
    std::int64_t x = 0;
    // Text output adds up the advances of the characters, so the boundaries
    // do not depend on where a string is cut.
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t next = utf8::NextCharacterEnd(text, at);
        SIZE size{0, 0};
        GetTextExtentPoint(measuring.Get(), text.data() + at, static_cast<int>(next - at), &size);
        state.starts.push_back(at);
        state.xs.push_back(x);
        x += size.cx;
        at = next;
    }
    state.starts.push_back(text.size());
    state.xs.push_back(x);
    state.bLaidOut = true;
}

std::int64_t XOf(const EditState& state, std::size_t position)
{
    const auto found = std::lower_bound(state.starts.begin(), state.starts.end(), position);
    const std::size_t index = std::min<std::size_t>(found - state.starts.begin(), state.xs.size() - 1);
    return state.xs[index];
}

// The boundary closest to a distance from the start of the text.
std::size_t PositionAt(const EditState& state, std::int64_t x)
{
    const auto after = std::upper_bound(state.xs.begin(), state.xs.end(), x);
    if (after == state.xs.begin()) return 0;
    if (after == state.xs.end()) return state.starts.back();
    const std::size_t index = after - state.xs.begin();
    return (x - state.xs[index - 1] <= state.xs[index] - x) ? state.starts[index - 1] : state.starts[index];
}

// The part of the field the text shows in, in client coordinates. The
// border (WS_BORDER) lies outside the client area.
RECT TextArea(HWND window)
{
    RECT client;
    GetClientRect(window, &client);
    return MakeRect(client.left + kTextMargin, client.top, client.right - kTextMargin, client.bottom);
}

void KeepCaretInView(HWND window, EditState& state)
{
    LayOut(state);
    const RECT area = TextArea(window);
    const std::int64_t width = std::max<std::int64_t>(area.right - area.left, 1);
    const std::int64_t caret = XOf(state, state.buffer.Caret());
    if (caret - state.scroll > width - 1) state.scroll = caret - (width - 1);
    if (caret < state.scroll) state.scroll = caret;
    // No blank space on the right while text is scrolled out on the left.
    state.scroll = std::clamp<std::int64_t>(state.scroll, 0, std::max<std::int64_t>(0, state.xs.back() - (width - 1)));
}

void Redraw(HWND window)
{
    InvalidateRect(window, nullptr, FALSE);
}

void NotifyChange(HWND window)
{
    const WindowRecord* record = LookUpWindow(window);
    if (record && record->parent)
        SendMessage(record->parent, WM_COMMAND, MAKELONG(record->id, EN_CHANGE), reinterpret_cast<LPARAM>(window));
}

// After a change of the text or the caret: layout, scrolling, drawing and the parent's notice.
void Changed(HWND window, EditState& state, bool textChanged)
{
    if (textChanged) state.bLaidOut = false;
    KeepCaretInView(window, state);
    Redraw(window);
    if (textChanged) NotifyChange(window);
}

// ---- Painting ---------------------------------------------------------------

void DrawRun(HDC dc, const EditState& state, std::size_t from, std::size_t to, int left, int top, bool selected,
             std::uint32_t color)
{
    if (from >= to) return;
    SetBkMode(dc, selected ? OPAQUE : TRANSPARENT);
    SetBkColor(dc, ColorRefOf(kSelectionColor));
    SetTextColor(dc, ColorRefOf(selected ? kSelectedTextColor : color));
    const int x = static_cast<int>(left + XOf(state, from) - state.scroll);
    TextOut(dc, x, top, state.buffer.Text().data() + from, static_cast<int>(to - from));
}

void PaintText(HDC dc, const WindowRecord& record, const EditState& state, const RECT& area, int top)
{
    // Only the characters that show are drawn, so a long text costs nothing extra.
    const std::int64_t width = area.right - area.left;
    const auto firstX = std::upper_bound(state.xs.begin(), state.xs.end(), state.scroll);
    const std::size_t first = state.starts[std::max<std::ptrdiff_t>(firstX - state.xs.begin() - 1, 0)];
    const auto lastX = std::lower_bound(state.xs.begin(), state.xs.end(), state.scroll + width);
    const std::size_t last = lastX == state.xs.end() ? state.starts.back() : state.starts[lastX - state.xs.begin()];
    const bool showSelection = state.bFocus && state.buffer.HasSelection();
    const std::size_t selStart = showSelection ? std::clamp(state.buffer.SelectionStart(), first, last) : last;
    const std::size_t selEnd = showSelection ? std::clamp(state.buffer.SelectionEnd(), first, last) : last;
    const std::uint32_t color = (record.style & WS_DISABLED) ? kGrayTextColor : kTextColor;
    HGDIOBJ previous = SelectObject(dc, state.font);
    ScopedClip clip(dc, area);
    DrawRun(dc, state, first, selStart, area.left, top, false, color);
    DrawRun(dc, state, selStart, selEnd, area.left, top, true, color);
    DrawRun(dc, state, selEnd, last, area.left, top, false, color);
    if (state.bFocus) {
        const int x = static_cast<int>(area.left + XOf(state, state.buffer.Caret()) - state.scroll);
        FillSolid(dc, MakeRect(x, top, x + 1, top + state.lineHeight), kTextColor);
    }
    if (previous) SelectObject(dc, previous);
}

void Paint(HWND window)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    const WindowRecord* record = LookUpWindow(window);
    EditState* state = States().Find(window);
    if (dc && record && state) {
        LayOut(*state);
        RECT client;
        GetClientRect(window, &client);
        FillSolid(dc, client, kFieldColor);
        const int top = client.top + (client.bottom - client.top - state->lineHeight) / 2;
        PaintText(dc, *record, *state, TextArea(window), top);
    }
    EndPaint(window, &paint);
    PaintBorder(window, kFrameColor);
}

// ---- Keyboard and mouse ---------------------------------------------------------

bool ShiftHeld()
{
    return (HeldModifiers() & backend::kModShift) != 0;
}

void OnKeyDown(HWND window, EditState& state, WPARAM key)
{
    const bool extend = ShiftHeld();
    EditBuffer& buffer = state.buffer;
    switch (key) {
        case VK_LEFT:
        case VK_UP:
            buffer.MoveLeft(extend);
            break;
        case VK_RIGHT:
        case VK_DOWN:
            buffer.MoveRight(extend);
            break;
        case VK_HOME:
            buffer.MoveHome(extend);
            break;
        case VK_END:
            buffer.MoveEnd(extend);
            break;
        case VK_DELETE:
            // Shift+Delete would cut to the clipboard, which there is none of.
            if (extend) return;
            Changed(window, state, buffer.DeleteForward());
            return;
        default:
            return;
    }
    Changed(window, state, false);
}

void OnChar(HWND window, EditState& state, WPARAM character)
{
    if (character == '\b') {
        Changed(window, state, state.buffer.DeleteBackward());
        return;
    }
    // Control characters (Tab, Enter, Escape, Ctrl with a letter) type nothing.
    if (character < 0x20 || character == 0x7F) return;
    const std::string bytes = utf8::Encode(static_cast<char32_t>(character));
    if (bytes.empty()) return;
    Changed(window, state, state.buffer.Type(bytes));
}

std::size_t PositionAtPoint(HWND window, EditState& state, LPARAM lParam)
{
    LayOut(state);
    const RECT area = TextArea(window);
    return PositionAt(state, GET_X_LPARAM(lParam) - area.left + state.scroll);
}

void OnMouse(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_LBUTTONDBLCLK) {
        // The second press of a double click selects the word under the mouse.
        EditState* state = States().Find(window);
        if (!state || GetFocus() != window) return;
        state->buffer.SelectWordAt(PositionAtPoint(window, *state, lParam));
        state->bSelecting = false;
        ReleaseCaptureWindow(window);
        Changed(window, *state, false);
        return;
    }
    if (message == WM_LBUTTONDOWN) {
        // A click puts the caret where it points; it does not select the whole text.
        if (GetFocus() != window) SetFocus(window);
        EditState* state = States().Find(window);
        if (!state || GetFocus() != window) return;
        state->buffer.MoveTo(PositionAtPoint(window, *state, lParam), (wParam & MK_SHIFT) != 0);
        state->bSelecting = true;
        SetCaptureWindow(window);
        Changed(window, *state, false);
        return;
    }
    EditState* state = States().Find(window);
    if (!state || !state->bSelecting) return;
    if (message == WM_MOUSEMOVE && (wParam & MK_LBUTTON)) {
        state->buffer.MoveTo(PositionAtPoint(window, *state, lParam), true);
        Changed(window, *state, false);
        return;
    }
    if (message == WM_LBUTTONUP || message == WM_MOUSEMOVE) {
        state->bSelecting = false;
        ReleaseCaptureWindow(window);
    }
}

// ---- Messages -----------------------------------------------------------------

LRESULT OnSetSelection(HWND window, EditState& state, LPARAM lParam)
{
    const WORD start = LOWORD(static_cast<DWORD>(lParam));
    const WORD end = HIWORD(static_cast<DWORD>(lParam));
    const std::size_t length = state.buffer.Text().size();
    if (start == 0xFFFF)
        state.buffer.MoveTo(state.buffer.Caret(), false);
    else
        state.buffer.Select(start, end == 0xFFFF ? length : end);
    Changed(window, state, false);
    return TRUE;
}

LRESULT OnGetSelection(const EditState& state)
{
    const auto clamp = [](std::size_t position) { return static_cast<WORD>(std::min<std::size_t>(position, 0xFFFF)); };
    return static_cast<LRESULT>(MAKELONG(clamp(state.buffer.SelectionStart()), clamp(state.buffer.SelectionEnd())));
}

LRESULT OnSetText(HWND window, EditState& state, LPCSTR text)
{
    state.buffer.SetText(text ? text : "");
    state.scroll = 0;
    Changed(window, state, true);
    return TRUE;
}

LRESULT OnFocus(HWND window, EditState& state, bool focus)
{
    state.bFocus = focus;
    if (!focus && state.bSelecting) {
        state.bSelecting = false;
        ReleaseCaptureWindow(window);
    }
    Changed(window, state, false);
    return 0;
}

LRESULT HandleEditMessage(HWND window, EditState& state, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
        case WM_CREATE:
            state.buffer.SetText(reinterpret_cast<const CREATESTRUCT*>(lParam)->lpszName
                                     ? reinterpret_cast<const CREATESTRUCT*>(lParam)->lpszName
                                     : "");
            return 0;
        case WM_GETDLGCODE:
            return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        case WM_SETTEXT:
            return OnSetText(window, state, reinterpret_cast<LPCSTR>(lParam));
        case WM_GETTEXT:
            return static_cast<LRESULT>(CopyTextToBuffer(state.buffer.Text(), reinterpret_cast<LPSTR>(lParam), wParam));
        case WM_GETTEXTLENGTH:
            return static_cast<LRESULT>(state.buffer.Text().size());
        case EM_GETSEL:
            return OnGetSelection(state);
        case EM_SETSEL:
            return OnSetSelection(window, state, lParam);
        case WM_SETFONT:
            state.font = reinterpret_cast<HFONT>(wParam);
            state.bLaidOut = false;
            if (lParam) Redraw(window);
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(state.font);
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            return OnFocus(window, state, message == WM_SETFOCUS);
        case WM_KEYDOWN:
            OnKeyDown(window, state, wParam);
            return 0;
        case WM_CHAR:
            OnChar(window, state, wParam);
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_MOUSEMOVE:
        case WM_LBUTTONUP:
            OnMouse(window, message, wParam, lParam);
            return 0;
        case WM_ENABLE:
            Redraw(window);
            return 0;
        case WM_ERASEBKGND:
            return TRUE;  // the paint fills the whole field
        case WM_PAINT:
            Paint(window);
            return 0;
        default:
            return DefWindowProc(window, message, wParam, lParam);
    }
}

}  // namespace

LRESULT EditWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return States().Dispatch(window, message, wParam, lParam, HandleEditMessage);
}

}  // namespace user
