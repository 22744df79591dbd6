// The button control: push buttons and the default push button, check boxes
// (BS_AUTOCHECKBOX toggles itself) and group boxes. A button is drawn pushed
// while the left mouse button or the space bar holds it, and it is clicked
// when the mouse button is let go over it or the space bar is let go.
#include "platform/gdi/gdi.h"
#include "platform/user/control_paint.h"
#include "platform/user/dialog_internal.h"
#include "platform/user/internal.h"
#include "platform/user/window_record.h"

namespace user {

namespace {

constexpr int kCheckBoxSize = 13;
constexpr int kCheckTextGap = 4;
constexpr int kGroupTextIndent = 8;

struct ButtonState : WindowExtra {
    HFONT font = nullptr;
    UINT check = BST_UNCHECKED;
    bool bFocus = false;
    bool bMouseDown = false;  // pressed with the mouse, which it has captured
    // Counts only together with `bMouseDown`: dragging off the button draws it raised but keeps
    // the press, and dragging back pushes it in again.
    bool bMouseInside = false;
    bool bSpaceDown = false;
};

ControlStates<ButtonState> States()
{
    return {};
}

DWORD ButtonStyle(HWND window)
{
    const WindowRecord* record = LookUpWindow(window);
    return record ? (record->style & BS_TYPEMASK) : BS_PUSHBUTTON;
}

bool IsCheckBox(DWORD type)
{
    return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX;
}

// The two holds are independent: with the mouse dragged outside, the button still looks pushed if
// the space bar is down.
bool IsPushed(const ButtonState& state)
{
    return state.bSpaceDown || (state.bMouseDown && state.bMouseInside);
}

void Redraw(HWND window)
{
    InvalidateRect(window, nullptr, FALSE);
}

// ---- Painting ---------------------------------------------------------------

// The rectangle of the text as DrawText puts it, one pixel around it, for the focus.
RECT FocusAround(HFONT font, const std::string& text, const RECT& area, UINT format)
{
    // Measured from an empty rectangle at the origin and without the centering flags, so `right`
    // and `bottom` are the plain width and height of the text.
    RECT measured = MeasureControlText(font, text.c_str(), RECT{0, 0, 0, 0}, format & ~(DT_CENTER | DT_VCENTER));
    const int width = measured.right, height = measured.bottom;
    int left = area.left;
    // Text 40 wide and 13 high in an area of 100 by 20 starts at left 30 and top 3. With two
    // pixels added at the sides and one above and below, the focus rectangle is 28, 2, 72, 17.
    if (format & DT_CENTER) left = area.left + (area.right - area.left - width) / 2;
    const int top = area.top + (area.bottom - area.top - height) / 2;
    RECT focus = MakeRect(left - 2, top - 1, left + width + 2, top + height + 1);
    RECT inside;
    // Text larger than the area has its focus rectangle cut to the area; if the two do not meet at
    // all, the area itself is used.
    return IntersectRect(&inside, &focus, &area) ? inside : area;
}

std::uint32_t TextColorOf(const WindowRecord& record)
{
    return (record.style & WS_DISABLED) ? kGrayTextColor : kTextColor;
}

void PaintPushButton(HDC dc, const WindowRecord& record, const ButtonState& state, const RECT& client)
{
    FillSolid(dc, client, kFaceColor);
    // A black frame with its corners left out, which rounds the button a little.
    FillSolid(dc, MakeRect(client.left + 1, client.top, client.right - 1, client.top + 1), kFrameColor);
    FillSolid(dc, MakeRect(client.left + 1, client.bottom - 1, client.right - 1, client.bottom), kFrameColor);
    FillSolid(dc, MakeRect(client.left, client.top + 1, client.left + 1, client.bottom - 1), kFrameColor);
    FillSolid(dc, MakeRect(client.right - 1, client.top + 1, client.right, client.bottom - 1), kFrameColor);
    RECT inner = InsetRect(client, 1, 1);
    // The default button's second frame takes one more pixel on each side, so the edges and the
    // text area inside it shrink too.
    if ((record.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
        FrameSolid(dc, inner, kFrameColor);
        inner = InsetRect(inner, 1, 1);
    }
    const bool pushed = IsPushed(state);
    if (pushed) {
        DrawEdge(dc, inner, kShadowColor, kFaceColor, 1);
    } else {
        DrawEdge(dc, inner, kHighlightColor, kShadowColor, 1);
        DrawEdge(dc, InsetRect(inner, 1, 1), kFaceColor, kShadowColor, 1);
    }
    RECT textArea = InsetRect(inner, 2, 2);
    // The text moves with the push, and the focus dots follow because they are worked out from the
    // same rectangle.
    if (pushed) OffsetRect(&textArea, 1, 1);
    const UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    DrawControlText(dc, state.font, record.text.c_str(), textArea, format, TextColorOf(record));
    if (state.bFocus) DrawFocusDots(dc, FocusAround(state.font, record.text, textArea, format));
}

void PaintCheckMark(HDC dc, const RECT& box)
{
    // A cross from corner to corner of the white square.
    const int size = box.right - box.left - 2;
    // Both diagonals are drawn a pixel at a time, leaving out the box's frame. In a box 13 wide at
    // left 0, `size` is 11: one runs from x 1 to 11, the other from 11 to 1, and they cross at x 6
    // when `i` is 5.
    for (int i = 0; i < size; ++i) {
        FillSolid(dc, MakeRect(box.left + 1 + i, box.top + 1 + i, box.left + 2 + i, box.top + 2 + i), kFrameColor);
        FillSolid(dc, MakeRect(box.right - 2 - i, box.top + 1 + i, box.right - 1 - i, box.top + 2 + i), kFrameColor);
    }
}

void PaintCheckBox(HDC dc, const WindowRecord& record, const ButtonState& state, const RECT& client)
{
    FillSolid(dc, client, kFaceColor);
    // A control lower than 13 pixels gets a smaller box. In one 20 high the box keeps its 13 and
    // starts 3 pixels down, as 7 / 2 rounds down.
    const int size = std::min<int>(kCheckBoxSize, client.bottom - client.top);
    const int top = client.top + (client.bottom - client.top - size) / 2;
    const RECT box = MakeRect(client.left, top, client.left + size, top + size);
    // A held box turns to the face color; the mark itself does not change until the button is let
    // go.
    FillSolid(dc, InsetRect(box, 1, 1), IsPushed(state) ? kFaceColor : kFieldColor);
    FrameSolid(dc, box, (record.style & WS_DISABLED) ? kGrayTextColor : kFrameColor);
    if (state.check == BST_CHECKED) PaintCheckMark(dc, box);
    const RECT textArea = MakeRect(box.right + kCheckTextGap, client.top, client.right, client.bottom);
    const UINT format = DT_LEFT | DT_VCENTER | DT_SINGLELINE;
    DrawControlText(dc, state.font, record.text.c_str(), textArea, format, TextColorOf(record));
    if (state.bFocus && !record.text.empty()) DrawFocusDots(dc, FocusAround(state.font, record.text, textArea, format));
}

// An etched frame whose top runs through the middle of the text line.
void PaintGroupBox(HDC dc, const WindowRecord& record, const ButtonState& state, const RECT& client)
{
    const RECT line = MeasureControlText(state.font, "Xg", RECT{0, 0, 0, 0}, DT_SINGLELINE);
    const int top = client.top + line.bottom / 2;
    const RECT frame = MakeRect(client.left, top, client.right, client.bottom);
    DrawEdge(dc, frame, kShadowColor, kHighlightColor, 1);
    DrawEdge(dc, InsetRect(frame, 1, 1), kHighlightColor, kShadowColor, 1);
    if (record.text.empty()) return;
    const RECT text = MeasureControlText(state.font, record.text.c_str(), RECT{0, 0, 0, 0}, DT_SINGLELINE);
    // The label is four pixels wider than the text, which is drawn two pixels in. Filling it first
    // wipes out the frame behind the caption and leaves a small gap at both ends.
    const RECT label = MakeRect(client.left + kGroupTextIndent, client.top,
                                client.left + kGroupTextIndent + text.right + 4, client.top + text.bottom);
    FillSolid(dc, label, kFaceColor);
    DrawControlText(dc, state.font, record.text.c_str(), InsetRect(label, 2, 0), DT_LEFT | DT_SINGLELINE,
                    TextColorOf(record));
}

// What each type of button is: how it is drawn, what it tells the dialog
// manager, and whether the mouse and the space bar press it.
struct ButtonType {
    DWORD type;
    void (*paint)(HDC dc, const WindowRecord& record, const ButtonState& state, const RECT& client);
    LRESULT dialogCode;
    bool bPressable;
};

constexpr ButtonType kButtonTypes[] = {
    {BS_PUSHBUTTON, PaintPushButton, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON, true},
    {BS_DEFPUSHBUTTON, PaintPushButton, DLGC_BUTTON | DLGC_DEFPUSHBUTTON, true},
    {BS_CHECKBOX, PaintCheckBox, DLGC_BUTTON, true},
    {BS_AUTOCHECKBOX, PaintCheckBox, DLGC_BUTTON, true},
    {BS_GROUPBOX, PaintGroupBox, DLGC_STATIC, false},
};

// A type the table does not name is drawn as a push button but is none to the dialog manager.
constexpr ButtonType kOtherButton{BS_TYPEMASK, PaintPushButton, DLGC_BUTTON, true};

const ButtonType& TypeOf(HWND window)
{
    const DWORD type = ButtonStyle(window);
    for (const ButtonType& row : kButtonTypes)
        if (row.type == type) return row;
    return kOtherButton;
}

void Paint(HWND window, const ButtonState& state)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    const WindowRecord* record = LookUpWindow(window);
    if (dc && record) {
        RECT client;
        GetClientRect(window, &client);
        TypeOf(window).paint(dc, *record, state, client);
    }
    EndPaint(window, &paint);
}

// ---- Input ------------------------------------------------------------------

bool IsInside(HWND window, LPARAM lParam)
{
    RECT client;
    GetClientRect(window, &client);
    // While the mouse is captured the point can lie left of or above the button. These macros keep
    // the sign, so such coordinates stay negative and count as outside.
    return PtInRect(&client, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}) != FALSE;
}

void OnMouseDown(HWND window, ButtonState& state)
{
    state.bMouseDown = state.bMouseInside = true;
    SetCaptureWindow(window);
    Redraw(window);
    // Setting the focus comes last because it can run other handlers; the press is already
    // recorded and `state` is not used afterwards.
    SetFocus(window);
}

void OnMouseMove(HWND window, ButtonState& state, LPARAM lParam)
{
    if (!state.bMouseDown) return;
    const bool inside = IsInside(window, lParam);
    if (inside == state.bMouseInside) return;
    state.bMouseInside = inside;
    Redraw(window);
}

void OnMouseUp(HWND window, ButtonState& state, LPARAM lParam)
{
    if (!state.bMouseDown) return;
    const bool click = IsInside(window, lParam);
    state.bMouseDown = state.bMouseInside = false;
    ReleaseCaptureWindow(window);
    Redraw(window);
    if (click) ClickButton(window);
}

void OnKey(HWND window, ButtonState& state, UINT message, WPARAM key)
{
    if (key != VK_SPACE) return;
    if (message == WM_KEYDOWN) {
        if (state.bSpaceDown) return;  // the key repeats
        state.bSpaceDown = true;
        Redraw(window);
        return;
    }
    if (!state.bSpaceDown) return;
    state.bSpaceDown = false;
    Redraw(window);
    ClickButton(window);
}

// Losing the focus lets go of the button without clicking it.
void OnKillFocus(HWND window, ButtonState& state)
{
    state.bFocus = state.bSpaceDown = false;
    if (state.bMouseDown) ReleaseCaptureWindow(window);
    state.bMouseDown = state.bMouseInside = false;
    Redraw(window);
}

LRESULT OnSetCheck(HWND window, ButtonState& state, WPARAM check)
{
    if (!IsCheckBox(ButtonStyle(window))) return 0;
    // A two-state box has no third state: any nonzero state shows as checked,
    // so a flag stored as 2 by hand is kept on rather than silently cleared.
    const UINT wanted = check != BST_UNCHECKED ? BST_CHECKED : BST_UNCHECKED;
    if (state.check != wanted) {
        state.check = wanted;
        Redraw(window);
    }
    return 0;
}

LRESULT OnSetStyle(HWND window, WPARAM style, LPARAM redraw)
{
    WindowRecord* record = LookUpWindow(window);
    if (!record) return 0;
    // Only the type bits are replaced, so flags such as WS_DISABLED survive when a button becomes
    // the default or stops being it.
    record->style = (record->style & ~BS_TYPEMASK) | (static_cast<DWORD>(style) & BS_TYPEMASK);
    if (redraw) Redraw(window);
    return 0;
}

LRESULT StateFlags(const ButtonState& state)
{
    return state.check | (IsPushed(state) ? BST_PUSHED : 0) | (state.bFocus ? BST_FOCUS : 0);
}

LRESULT OnMouse(HWND window, ButtonState& state, UINT message, LPARAM lParam)
{
    if (!TypeOf(window).bPressable) return 0;
    if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) OnMouseDown(window, state);
    if (message == WM_MOUSEMOVE) OnMouseMove(window, state, lParam);
    if (message == WM_LBUTTONUP) OnMouseUp(window, state, lParam);
    return 0;
}

LRESULT OnFocus(HWND window, ButtonState& state, UINT message)
{
    if (message == WM_KILLFOCUS) {
        OnKillFocus(window, state);
    } else {
        state.bFocus = true;
        Redraw(window);
    }
    return 0;
}

LRESULT OnMessage(HWND window, ButtonState& state, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (std::optional<LRESULT> answer = AnswerTextControlMessage(window, state.font, message, wParam, lParam))
        return *answer;
    switch (message) {
        case WM_GETDLGCODE:
            return TypeOf(window).dialogCode;
        case BM_GETCHECK:
            return state.check;
        case BM_SETCHECK:
            return OnSetCheck(window, state, wParam);
        case BM_GETSTATE:
            return StateFlags(state);
        case BM_SETSTYLE:
            return OnSetStyle(window, wParam, lParam);
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            return OnFocus(window, state, message);
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_MOUSEMOVE:
        case WM_LBUTTONUP:
            return OnMouse(window, state, message, lParam);
        case WM_KEYDOWN:
        case WM_KEYUP:
            OnKey(window, state, message, wParam);
            return 0;
        case WM_PAINT:
            Paint(window, state);
            return 0;
        default:
            return DefWindowProc(window, message, wParam, lParam);
    }
}

}  // namespace

void ClickButton(HWND button)
{
    WindowRecord* record = LookUpWindow(button);
    ButtonState* state = States().Find(button);
    if (!record || !state) return;
    if (!TypeOf(button).bPressable) return;
    if ((record->style & BS_TYPEMASK) == BS_AUTOCHECKBOX)
        OnSetCheck(button, *state, state->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
    if (record->parent)
        SendMessage(record->parent, WM_COMMAND, MAKELONG(record->id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

LRESULT ButtonWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return States().Dispatch(window, message, wParam, lParam, OnMessage);
}

}  // namespace user
