// Dialogs from templates: the template's font and dialog units, the layout in
// pixels, the dialog window with its controls, and WM_INITDIALOG.
#include <algorithm>
#include <cstring>

#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/kernel/kernel.h"
#include "platform/user/control_paint.h"
#include "platform/user/dialog_internal.h"
#include "platform/user/internal.h"
#include "platform/user/resources.h"
#include "platform/user/window_record.h"

namespace user {

namespace {

// Creation runs in two stages. LayOutTemplate turns a template into a DialogLayout of pixel
// rectangles without making a window, and CreateDialogWindow then builds the dialog and its
// controls from that layout. The font comes first, because the base units measured from it scale
// every position and size. Its handle travels in the layout until the DialogState takes it over,
// and the state's bBuilding flag holds back focus restoring until WM_INITDIALOG has been answered.
constexpr int kScreenDpi = 96;
constexpr int kPointsPerInch = 72;
// The base units of the system font, for a dialog whose font cannot be had.
constexpr SIZE kFallbackBaseUnits{8, 16};

// A horizontal unit is a quarter of the base width, a vertical one an eighth of the base height.
// Multiplying before dividing keeps the precision: 5 units at a base width of 7 give 35 / 4 = 8
// pixels.
int UnitsToPixelsX(int units, SIZE base)
{
    return units * base.cx / 4;
}

int UnitsToPixelsY(int units, SIZE base)
{
    return units * base.cy / 8;
}

// An icon control names its icon by number; the control reads "#n".
std::string ItemText(const DialogItemTemplate& item)
{
    if (item.textOrdinal != 0) {
        std::string name(1, '#');
        name += std::to_string(item.textOrdinal);
        return name;
    }
    return item.text ? item.text : "";
}

// Position and size are converted separately, so items of equal template size get equal pixel size
// wherever they stand. With a base width of 7, x = 5 and cx = 5 give left 8 and right 16, although
// 10 units converted at once would give 17.
DialogItemLayout LayOutItem(const DialogItemTemplate& item, SIZE base)
{
    DialogItemLayout layout;
    layout.className = item.className ? item.className : "";
    layout.text = ItemText(item);
    layout.id = static_cast<WORD>(item.id);
    // The rectangle is in the dialog's client coordinates and the id is passed in the menu
    // argument, both of which hold only for child windows, so the child style is forced.
    layout.style = (item.style | WS_CHILD) & ~WS_POPUP;
    const int left = UnitsToPixelsX(item.x, base), top = UnitsToPixelsY(item.y, base);
    layout.rect = MakeRect(left, top, left + UnitsToPixelsX(item.cx, base), top + UnitsToPixelsY(item.cy, base));
    return layout;
}

// Where the template's position is counted from: the owner's client area, or the screen.
POINT PositionOrigin(HWND owner)
{
    // The owner may itself be a control; its top-level window counts. Without a record the origin
    // is the screen's corner.
    WindowRecord* record = TopLevelOf(LookUpWindow(owner));
    return record ? ScreenOrigin(*record) : POINT{0, 0};
}

// Button types are numbers in the low style bits, not separate flags, so the masked value is
// compared whole.
bool IsDefaultPushButton(const DialogItemLayout& item)
{
    return lstrcmpi(item.className.c_str(), "Button") == 0 && (item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
}

// The controls in template order, which is also the order of their z-order and tab order.
bool CreateControls(HWND dialog, const DialogLayout& layout, DialogState& state)
{
    for (const DialogItemLayout& item : layout.items) {
        HWND control =
            CreateWindowEx(0, item.className.c_str(), item.text.c_str(), item.style, item.rect.left, item.rect.top,
                           item.rect.right - item.rect.left, item.rect.bottom - item.rect.top, dialog,
                           reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(item.id)), layout.instance, nullptr);
        // Controls already made are left to the caller, which destroys the dialog.
        if (!control) return false;
        if (layout.font) SendMessage(control, WM_SETFONT, reinterpret_cast<WPARAM>(layout.font), FALSE);
        // The first default push button in template order wins; later ones leave the id alone.
        if (state.defaultId == 0 && IsDefaultPushButton(item)) state.defaultId = item.id;
    }
    return true;
}

}  // namespace

SIZE BaseUnitsOf(HFONT font)
{
    const SIZE units = GetDialogBaseUnits(font);
    // A zero in either direction would collapse every rectangle scaled by it.
    return units.cx > 0 && units.cy > 0 ? units : kFallbackBaseUnits;
}

HFONT CreateDialogFont(WORD pointSize, LPCSTR faceName)
{
    if (pointSize == 0) return nullptr;
    // A negative height asks for the character height without internal leading. 8 points give (768
    // + 36) / 72 = 11, so -11.
    LOGFONT logFont{};
    // The character height in pixels, rounded as the platform's MulDiv rounds.
    logFont.lfHeight = static_cast<std::int16_t>(-((pointSize * kScreenDpi + kPointsPerInch / 2) / kPointsPerInch));
    logFont.lfWeight = FW_NORMAL;
    // The zeroed structure keeps the last byte as terminator when a long name is cut.
    if (faceName) std::strncpy(logFont.lfFaceName, faceName, LF_FACESIZE - 1);
    return CreateFontIndirect(&logFont);
}

RECT KeepOnScreen(RECT window)
{
    const RECT area = MonitorOfCursor();
    int dx = 0, dy = 0;
    // Right and bottom are corrected first, then left and top with that shift included, so the top
    // left wins. On an area from 0 to 1024, a window from 100 to 1300 first gets dx = -276, then
    // -100, and ends at 0 to 1200.
    if (window.right > area.right) dx = area.right - window.right;
    if (window.left + dx < area.left) dx = area.left - window.left;
    if (window.bottom > area.bottom) dy = area.bottom - window.bottom;
    if (window.top + dy < area.top) dy = area.top - window.top;
    OffsetRect(&window, dx, dy);
    return window;
}

RECT DialogWindowRect(const DialogLayout& layout)
{
    const Insets insets = InsetsForStyle(layout.style, layout.exStyle);
    return MakeRect(layout.rcClient.left - insets.left, layout.rcClient.top - insets.top,
                    layout.rcClient.right + insets.right, layout.rcClient.bottom + insets.bottom);
}

DialogLayout LayOutTemplate(const DialogTemplate& dialogTemplate, HWND owner, HINSTANCE instance)
{
    DialogLayout layout;
    layout.instance = instance ? instance : GetProgramInstance();
    layout.font = CreateDialogFont(dialogTemplate.pointSize, dialogTemplate.faceName);
    layout.baseUnits = BaseUnitsOf(layout.font);
    // A modal dialog is always shown, whatever its template says.
    layout.style = (dialogTemplate.style | WS_VISIBLE) & ~WS_CHILD;
    layout.exStyle = (dialogTemplate.style & DS_MODALFRAME) ? WS_EX_DLGMODALFRAME : 0;
    layout.caption = dialogTemplate.caption ? dialogTemplate.caption : "";

    const POINT origin = PositionOrigin(owner);
    const int left = origin.x + UnitsToPixelsX(dialogTemplate.x, layout.baseUnits);
    const int top = origin.y + UnitsToPixelsY(dialogTemplate.y, layout.baseUnits);
    layout.rcClient = MakeRect(left, top, left + UnitsToPixelsX(dialogTemplate.cx, layout.baseUnits),
                               top + UnitsToPixelsY(dialogTemplate.cy, layout.baseUnits));
    const RECT window = DialogWindowRect(layout);
    const RECT placed = KeepOnScreen(window);
    // The client area takes the same shift as the window. The items need none, being relative to
    // it.
    OffsetRect(&layout.rcClient, placed.left - window.left, placed.top - window.top);

    for (const DialogItemTemplate& item : dialogTemplate.items)
        layout.items.push_back(LayOutItem(item, layout.baseUnits));
    return layout;
}

HWND CreateDialogWindow(DialogLayout layout, DLGPROC dialogProc, LPARAM param)
{
    RegisterDialogClasses();
    const RECT window = DialogWindowRect(layout);
    HWND dialog = CreateWindowEx(layout.exStyle, DialogClassName(), layout.caption.c_str(), layout.style, window.left,
                                 window.top, window.right - window.left, window.bottom - window.top, nullptr, nullptr,
                                 layout.instance, nullptr);
    if (!dialog) {
        // No state owns the font yet, so it is deleted here; after the hand-over below,
        // WM_NCDESTROY does that.
        if (layout.font) DeleteObject(layout.font);
        return nullptr;
    }
    // Messages sent during CreateWindowEx found no state and got default processing; once proc is
    // set, the dialog procedure sees them first.
    DialogState* state = MakeDialogState(dialog);
    state->font = layout.font;
    state->baseUnits = layout.baseUnits;
    state->proc = dialogProc;
    if (layout.font) SendMessage(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(layout.font), FALSE);
    if (!IsWindow(dialog) || !CreateControls(dialog, layout, *FindDialog(dialog))) {
        DestroyWindow(dialog);
        return nullptr;
    }

    HWND first = NextTabItem(dialog, nullptr, false);
    const LRESULT setFocus = SendMessage(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param);
    // The procedure may have destroyed the dialog while handling WM_INITDIALOG, so the earlier
    // pointer cannot be used.
    state = FindDialog(dialog);
    if (!state) return nullptr;
    state->bBuilding = false;
    // TRUE asks the dialog manager to focus the first tab stop; FALSE means the procedure chose.
    if (setFocus && first && IsWindow(first)) DialogSetFocus(first);
    // This runs even if no focus was set here, so the border still reaches the default button.
    UpdateDefaultButton(dialog, CurrentFocus());
    return dialog;
}

}  // namespace user
