// The static control: a label with the '&' mnemonic underlined, word-wrapped
// in its rectangle (SS_LEFT, SS_CENTER, SS_RIGHT), or an icon (SS_ICON) from
// the program's resources, named "#n" by its number.
#include <cstdlib>
#include <string>

#include "platform/gdi/gdi.h"
#include "platform/user/control_paint.h"
#include "platform/user/dialog_internal.h"
#include "platform/user/resources.h"
#include "platform/user/window_record.h"

namespace user {

namespace {

// The low four bits hold one type number, not separate flags: SS_ICON (3) has the bits of both
// SS_CENTER (1) and SS_RIGHT (2), so the masked value must be compared whole.
constexpr DWORD kStaticTypeMask = 0x000F;

struct StaticState : WindowExtra {
    HFONT font = nullptr;
    const IconImage* icon = nullptr;
};

ControlStates<StaticState> States()
{
    return {};
}

DWORD StaticType(const WindowRecord& record)
{
    return record.style & kStaticTypeMask;
}

// "#2" names icon 2, and so does a bare number.
const IconImage* LoadNamedIcon(HINSTANCE instance, LPCSTR name)
{
    // A null name gives no icon. After an optional '#', the rest must be a decimal number from 1
    // to 65535: "#2" gives 2, while "#", "2x" and "0" give null. The range check comes before the
    // cast to WORD, which would turn 65537 into 1.
    if (!name) return nullptr;
    if (name[0] == '#') ++name;
    char* end = nullptr;
    const long id = std::strtol(name, &end, 10);
    if (end == name || *end != '\0' || id <= 0 || id > 0xFFFF) return nullptr;
    // A null instance would make LoadIcon look outside the program's resources, so the program's
    // own instance replaces it.
    return GetIconImage(LoadIcon(instance ? instance : GetProgramInstance(), MAKEINTRESOURCE(static_cast<WORD>(id))));
}

// An icon control takes the size of its icon, as on the platform.
void FitToIcon(HWND window, const IconImage& icon)
{
    if (WindowRecord* record = LookUpWindow(window)) {
        // Left and top stay put and only the far edges move: with left 10 and an icon 32 wide,
        // right becomes 42.
        record->rcWindow.right = static_cast<std::int16_t>(record->rcWindow.left + icon.width);
        record->rcWindow.bottom = static_cast<std::int16_t>(record->rcWindow.top + icon.height);
    }
}

UINT TextFormat(DWORD style)
{
    UINT format = DT_WORDBREAK;
    // SS_NOPREFIX lies outside the type mask and combines with a type: style 0x0082 gives DT_RIGHT
    // and DT_NOPREFIX. With neither centre nor right, the text stays left-aligned.
    if ((style & kStaticTypeMask) == SS_CENTER) format |= DT_CENTER;
    if ((style & kStaticTypeMask) == SS_RIGHT) format |= DT_RIGHT;
    if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
    return format;
}

void Paint(HWND window)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    const WindowRecord* record = LookUpWindow(window);
    const StaticState* state = States().Find(window);
    // EndPaint runs even when this test fails, to match the BeginPaint above.
    if (dc && record && state) {
        RECT client;
        GetClientRect(window, &client);
        FillSolid(dc, client, kFaceColor);
        if (StaticType(*record) == SS_ICON) {
            if (state->icon) DrawIconImage(dc, 0, 0, *state->icon);
        } else {
            const std::uint32_t color = (record->style & WS_DISABLED) ? kGrayTextColor : kTextColor;
            DrawControlText(dc, state->font, record->text.c_str(), client, TextFormat(record->style), color);
        }
    }
    EndPaint(window, &paint);
}

LRESULT OnCreate(HWND window, const CREATESTRUCT& create)
{
    const WindowRecord* record = LookUpWindow(window);
    StaticState* state = States().Find(window);
    if (!record || !state) return -1;
    if (StaticType(*record) == SS_ICON) {
        // For an icon control the window name is the icon's name, not text to draw. If it names no
        // icon, creation still succeeds and Paint shows just the face colour.
        state->icon = LoadNamedIcon(create.hInstance, create.lpszName);
        if (state->icon) FitToIcon(window, *state->icon);
    }
    return 0;
}

}  // namespace

LRESULT StaticWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
        case WM_NCCREATE:
            // The state is made here because WM_CREATE comes later and OnCreate returns -1 if it
            // finds none; it stays until WM_NCDESTROY.
            States().Make(window);
            return TRUE;
        case WM_CREATE:
            return OnCreate(window, *reinterpret_cast<const CREATESTRUCT*>(lParam));
        case WM_NCDESTROY:
            States().Drop(window);
            return 0;
        case WM_GETDLGCODE:
            return DLGC_STATIC;
        case WM_SETFONT:
            if (StaticState* state = States().Find(window)) state->font = reinterpret_cast<HFONT>(wParam);
            // A nonzero lParam asks for a redraw at once. No erase is requested, since Paint fills
            // the background itself.
            if (lParam) InvalidateRect(window, nullptr, FALSE);
            return 0;
        case WM_GETFONT: {
            const StaticState* state = States().Find(window);
            return state ? reinterpret_cast<LRESULT>(state->font) : 0;
        }
        case WM_SETTEXT: {
            // The default procedure stores the new text first, so the repaint shows it. An icon
            // control keeps the icon it loaded at creation.
            const LRESULT stored = DefWindowProc(window, message, wParam, lParam);
            InvalidateRect(window, nullptr, FALSE);
            return stored;
        }
        case WM_ENABLE:
            InvalidateRect(window, nullptr, FALSE);
            return 0;
        case WM_ERASEBKGND:
            return TRUE;  // the paint fills the whole control
        case WM_PAINT:
            Paint(window);
            return 0;
        default:
            return DefWindowProc(window, message, wParam, lParam);
    }
}

}  // namespace user
