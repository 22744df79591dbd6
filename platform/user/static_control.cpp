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
    if (const WindowRecord* record = LookUpWindow(window)) {
        const RECT& rc = record->rcWindow;
        MoveChildWindow(window, RECT{rc.left, rc.top, static_cast<std::int16_t>(rc.left + icon.width),
                                     static_cast<std::int16_t>(rc.top + icon.height)});
    }
}

void PaintText(HDC dc, const WindowRecord& record, const StaticState& state, const RECT& client, UINT alignment)
{
    const UINT format = DT_WORDBREAK | alignment | ((record.style & SS_NOPREFIX) ? DT_NOPREFIX : 0);
    const std::uint32_t color = (record.style & WS_DISABLED) ? kGrayTextColor : kTextColor;
    DrawControlText(dc, state.font, record.text.c_str(), client, format, color);
}

void PaintIcon(HDC dc, const WindowRecord&, const StaticState& state, const RECT&, UINT)
{
    if (state.icon) DrawIconImage(dc, 0, 0, *state.icon);
}

// How each type of static control is drawn on its face-coloured field.
struct StaticType {
    DWORD type;
    void (*paint)(HDC dc, const WindowRecord& record, const StaticState& state, const RECT& client, UINT alignment);
    UINT alignment;  // of a text
};

constexpr StaticType kStaticTypes[] = {
    {SS_LEFT, PaintText, DT_LEFT},
    {SS_CENTER, PaintText, DT_CENTER},
    {SS_RIGHT, PaintText, DT_RIGHT},
    {SS_ICON, PaintIcon, 0},
};

// A type the table does not name is drawn as a left-aligned text.
const StaticType& TypeOf(const WindowRecord& record)
{
    for (const StaticType& type : kStaticTypes)
        if (type.type == (record.style & kStaticTypeMask)) return type;
    return kStaticTypes[0];
}

void Paint(HWND window, const StaticState& state)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    const WindowRecord* record = LookUpWindow(window);
    if (dc && record) {
        RECT client;
        GetClientRect(window, &client);
        FillSolid(dc, client, kFaceColor);
        const StaticType& type = TypeOf(*record);
        type.paint(dc, *record, state, client, type.alignment);
    }
    EndPaint(window, &paint);
}

LRESULT OnCreate(HWND window, StaticState& state, const CREATESTRUCT& create)
{
    const WindowRecord* record = LookUpWindow(window);
    if (!record) return -1;
    if ((record->style & kStaticTypeMask) == SS_ICON) {
        state.icon = LoadNamedIcon(create.hInstance, create.lpszName);
        if (state.icon) FitToIcon(window, *state.icon);
    }
    return 0;
}

LRESULT OnMessage(HWND window, StaticState& state, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (std::optional<LRESULT> answer = AnswerTextControlMessage(window, state.font, message, wParam, lParam))
        return *answer;
    switch (message) {
        case WM_CREATE:
            return OnCreate(window, state, *reinterpret_cast<const CREATESTRUCT*>(lParam));
        case WM_GETDLGCODE:
            return DLGC_STATIC;
        case WM_PAINT:
            Paint(window, state);
            return 0;
        default:
            return DefWindowProc(window, message, wParam, lParam);
    }
}

}  // namespace

LRESULT StaticWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return States().Dispatch(window, message, wParam, lParam, OnMessage);
}

}  // namespace user
