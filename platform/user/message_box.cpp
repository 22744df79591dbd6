// Message boxes: a small modal dialog made in code with an icon, the text
// wrapped to a readable width and the buttons centred below it.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/gdi/gdi.h"
#include "platform/user/control_paint.h"
#include "platform/user/dialog_internal.h"
#include "platform/user/internal.h"
#include "platform/user/resources.h"
#include "platform/user/window_record.h"

namespace user {

// The pictures of the message box icons, drawn in code: 32 x 32 pixels,
// 0xAARRGGBB, top row first, transparent around the sign.
constexpr int kMessageIconSize = 32;
using MessageIcon = std::array<std::uint32_t, kMessageIconSize * kMessageIconSize>;

namespace {

// An alpha of zero, so the box's own background shows around the sign.
constexpr std::uint32_t kClear = 0x00000000;
constexpr std::uint32_t kBlack = 0xFF000000;
constexpr std::uint32_t kYellow = 0xFFFFFF00;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;
constexpr std::uint32_t kBlue = 0xFF0000FF;

// Right and bottom are exclusive. Nothing is clipped, so the box must lie within the 32 x 32
// picture.
void FillBox(MessageIcon& icon, int left, int top, int right, int bottom, std::uint32_t color)
{
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            icon[static_cast<std::size_t>(y) * kMessageIconSize + x] = color;
}

// Whether a pixel's centre lies in the triangle with its apex at the top
// middle, shrunk by `inset` pixels on every side.
bool InTriangle(int x, int y, double inset)
{
    const double cx = x + 0.5, cy = y + 0.5;
    const double apexY = 1.0, baseY = 30.0, middle = 16.0, halfBase = 15.5;
    // The slanted sides are sqrt(1 + (halfBase / height)^2) longer than their height.
    const double slope = halfBase / (baseY - apexY);
    // An inset measured square to a slanted side is longer when measured along a row. Here the
    // slope is about 0.53 and the factor about 1.13, so an inset of 2 takes some 2.27 pixels off
    // each half row.
    const double slant = std::sqrt(1.0 + slope * slope);
    if (cy > baseY - inset) return false;
    return std::abs(cx - middle) <= (cy - apexY) * slope - inset * slant;
}

MessageIcon MakeExclamation()
{
    MessageIcon icon;
    icon.fill(kClear);
    for (int y = 0; y < kMessageIconSize; ++y)
        for (int x = 0; x < kMessageIconSize; ++x) {
            // The smaller triangle is tested first; what only the full one contains becomes a
            // black border two pixels thick.
            if (InTriangle(x, y, 2.0))
                icon[static_cast<std::size_t>(y) * kMessageIconSize + x] = kYellow;
            else if (InTriangle(x, y, 0.0))
                icon[static_cast<std::size_t>(y) * kMessageIconSize + x] = kBlack;
        }
    FillBox(icon, 14, 9, 18, 20, kBlack);   // the stroke
    FillBox(icon, 14, 22, 18, 26, kBlack);  // the dot
    return icon;
}

MessageIcon MakeInformation()
{
    MessageIcon icon;
    icon.fill(kClear);
    for (int y = 0; y < kMessageIconSize; ++y)
        for (int x = 0; x < kMessageIconSize; ++x) {
            // Distances run from the pixel's centre to the middle of the picture at (16, 16),
            // which keeps the disc symmetrical: white up to 13.5, then a black ring two pixels
            // wide.
            const double dx = x + 0.5 - 16.0, dy = y + 0.5 - 16.0;
            const double distance = std::sqrt(dx * dx + dy * dy);
            if (distance <= 13.5)
                icon[static_cast<std::size_t>(y) * kMessageIconSize + x] = kWhite;
            else if (distance <= 15.5)
                icon[static_cast<std::size_t>(y) * kMessageIconSize + x] = kBlack;
        }
    FillBox(icon, 14, 7, 18, 11, kBlue);   // the dot
    FillBox(icon, 12, 13, 18, 15, kBlue);  // the stem with its serifs
    FillBox(icon, 14, 15, 18, 24, kBlue);
    FillBox(icon, 12, 24, 20, 26, kBlue);
    return icon;
}

}  // namespace

const MessageIcon& ExclamationIcon()
{
    // Built on the first call and kept until the program ends, so a BoxInfo may hold a plain
    // pointer to it.
    static const MessageIcon icon = MakeExclamation();
    return icon;
}

const MessageIcon& InformationIcon()
{
    static const MessageIcon icon = MakeInformation();
    return icon;
}

}  // namespace user

namespace user {

namespace {

// The font of the program's dialogs, so a box reads like them.
constexpr WORD kBoxPointSize = 8;
constexpr char kBoxFace[] = "MS Sans Serif";
constexpr char kDefaultCaption[] = "Error";
// Lines wrap at this many average characters, and never wider than most of the screen.
constexpr int kWrapCharacters = 50;
constexpr UINT kTextFormat = DT_LEFT | DT_WORDBREAK | DT_NOPREFIX;

// What one box must remember once it is laid out: LayOutBox fills it in, and the box's procedure
// reads it when painting and closing. The icon is borrowed, not owned, and its position is in
// client coordinates.
struct BoxInfo : WindowExtra {
    const MessageIcon* icon = nullptr;
    POINT iconAt{0, 0};
    bool bHasCancel = false;
    WORD defaultId = IDOK;
};

// Each call returns a new object, yet PaintIcon finds what WM_INITDIALOG stored through another
// one; the states do not live in the returned value.
ControlStates<BoxInfo> Boxes()
{
    return {};
}

// Any other icon type gives null, and the box is then laid out without room for a picture.
const MessageIcon* IconFor(UINT type)
{
    switch (type & MB_ICONMASK) {
        case MB_ICONEXCLAMATION:
            return &ExclamationIcon();
        case MB_ICONINFORMATION:
            return &InformationIcon();
        default:
            return nullptr;
    }
}

// The sizes of a box, in pixels, from the base units of its font.
struct BoxMetrics {
    int marginX, marginY, buttonWidth, buttonHeight, buttonGap;
};

BoxMetrics MetricsFor(SIZE base)
{
    // A base unit is 4 dialog units across and 8 down, so a button is 40 by 14 of them. A base of
    // 6 x 13 pixels gives buttons of 60 x 22, a gap of 9 and margins of 12 and 13.
    return BoxMetrics{base.cx * 2, base.cy, base.cx * 10, base.cy * 14 / 8, base.cx * 3 / 2};
}

struct BoxButton {
    const char* text;
    WORD id;
};

// There is at least one button in the result, which DefaultIdFor relies on when it takes the
// first. Types other than MB_OKCANCEL get OK alone.
std::vector<BoxButton> ButtonsFor(UINT type)
{
    if ((type & MB_TYPEMASK) == MB_OKCANCEL) return {{"OK", IDOK}, {"Cancel", IDCANCEL}};
    return {{"OK", IDOK}};
}

WORD DefaultIdFor(UINT type, const std::vector<BoxButton>& buttons)
{
    // Asking for the second button as default falls back to the first when there is only one.
    const std::size_t index = (type & MB_DEFMASK) == MB_DEFBUTTON2 && buttons.size() > 1 ? 1 : 0;
    return buttons[index].id;
}

DialogItemLayout Item(const char* className, std::string text, WORD id, DWORD style, RECT rect)
{
    DialogItemLayout item;
    item.className = className;
    item.text = std::move(text);
    item.id = id;
    item.style = WS_CHILD | WS_VISIBLE | style;
    item.rect = rect;
    return item;
}

// Centred over the owner's window, or the screen, and kept on the screen.
void PlaceBox(DialogLayout& layout, HWND owner, int width, int height)
{
    RECT over = MakeRect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    // The owner may be a child window, so the box is centred over the top-level window that holds
    // it.
    if (const WindowRecord* record = TopLevelOf(LookUpWindow(owner))) over = record->rcWindow;
    layout.rcClient = MakeRect(0, 0, width, height);
    // The client area is first put at the origin to learn how far the frame reaches beyond it.
    // With a frame starting at (-4, -24) and a final place of (100, 80), the client area moves by
    // (104, 104).
    const RECT frame = DialogWindowRect(layout);
    const int frameWidth = frame.right - frame.left, frameHeight = frame.bottom - frame.top;
    const int left = over.left + (over.right - over.left - frameWidth) / 2;
    const int top = over.top + (over.bottom - over.top - frameHeight) / 2;
    const RECT placed = KeepOnScreen(MakeRect(left, top, left + frameWidth, top + frameHeight));
    OffsetRect(&layout.rcClient, placed.left - frame.left, placed.top - frame.top);
}

// Works from the font outwards: its base units set the margins, the wrap width sets the text's
// height, and the text, buttons and caption together set the size of the box. It also fills in
// `info`, which has to reach the procedure of the same box.
DialogLayout LayOutBox(LPCSTR text, LPCSTR caption, UINT type, HWND owner, BoxInfo* info)
{
    DialogLayout layout;
    layout.instance = GetProgramInstance();
    layout.style = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    layout.exStyle = WS_EX_DLGMODALFRAME;
    layout.caption = caption ? caption : kDefaultCaption;
    layout.font = CreateDialogFont(kBoxPointSize, kBoxFace);
    layout.baseUnits = BaseUnitsOf(layout.font);
    const BoxMetrics m = MetricsFor(layout.baseUnits);

    info->icon = IconFor(type);
    const int iconSize = info->icon ? kMessageIconSize : 0;
    // With an icon the text starts after margin, icon and margin, 12 + 32 + 12 = 56 for a base
    // width of 6; without one it starts at 12.
    const int textLeft = m.marginX + (info->icon ? iconSize + m.marginX : 0);
    const int screenRoom = GetSystemMetrics(SM_CXSCREEN) * 3 / 4 - textLeft - m.marginX;
    // On a screen 640 wide, with an icon and a base width of 6, there is room for 480 - 56 - 12 =
    // 412, so the 50 characters decide and lines wrap at 300. Ten characters are the least,
    // however narrow the screen.
    const int wrapWidth =
        std::max(layout.baseUnits.cx * 10, std::min(layout.baseUnits.cx * kWrapCharacters, screenRoom));
    const RECT measured = MeasureControlText(layout.font, text ? text : "", MakeRect(0, 0, wrapWidth, 0), kTextFormat);
    // The measured width is used, not the wrap width, so a short text makes a narrow box. The
    // lower bounds keep an empty text from collapsing the item.
    const int textWidth = std::max<int>(measured.right, 1);
    const int textHeight = std::max<int>(measured.bottom, layout.baseUnits.cy);
    const int contentHeight = std::max(iconSize, textHeight);

    const std::vector<BoxButton> buttons = ButtonsFor(type);
    // Every button brings a gap, and the one after the last is taken off again: two buttons of 60
    // with gaps of 9 take 129.
    const int rowWidth = static_cast<int>(buttons.size()) * (m.buttonWidth + m.buttonGap) - m.buttonGap;
    const RECT captionText =
        MeasureControlText(layout.font, layout.caption.c_str(), MakeRect(0, 0, 0, 0), DT_SINGLELINE | DT_NOPREFIX);
    // The widest of text, button row and caption decides, so a long caption can widen the box
    // beyond its text.
    const int width =
        std::max({textLeft + textWidth + m.marginX, rowWidth + 2 * m.marginX, captionText.right + 4 * m.marginX});
    const int buttonTop = m.marginY * 2 + contentHeight;
    const int height = buttonTop + m.buttonHeight + m.marginY;

    // The shorter of icon and text is centred against the taller: one line of 13 beside a 32 pixel
    // icon starts 9 pixels below the icon's top.
    const int textTop = m.marginY + (contentHeight - textHeight) / 2;
    info->iconAt = POINT{static_cast<std::int16_t>(m.marginX),
                         static_cast<std::int16_t>(m.marginY + (contentHeight - iconSize) / 2)};
    layout.items.push_back(Item("Static", text ? text : "", 0xFFFF, SS_LEFT | SS_NOPREFIX | WS_GROUP,
                                MakeRect(textLeft, textTop, textLeft + textWidth, textTop + textHeight)));
    // Has to be known before the loop, which gives the default style to the button with this id.
    info->defaultId = DefaultIdFor(type, buttons);
    int left = (width - rowWidth) / 2;
    for (const BoxButton& button : buttons) {
        const DWORD kind = button.id == info->defaultId ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
        layout.items.push_back(Item("Button", button.text, button.id, kind | WS_TABSTOP | WS_GROUP,
                                    MakeRect(left, buttonTop, left + m.buttonWidth, buttonTop + m.buttonHeight)));
        left += m.buttonWidth + m.buttonGap;
        if (button.id == IDCANCEL) info->bHasCancel = true;
    }
    PlaceBox(layout, owner, width, height);
    return layout;
}

// BeginPaint and EndPaint run even when there is no icon, since they mark the window as painted;
// otherwise WM_PAINT would keep coming.
void PaintIcon(HWND box)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(box, &paint);
    if (const BoxInfo* info = Boxes().Find(box); dc && info && info->icon)
        DrawArgbImage(dc, info->iconAt.x, info->iconAt.y, kMessageIconSize, kMessageIconSize, info->icon->data());
    EndPaint(box, &paint);
}

BOOL MessageBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
        case WM_INITDIALOG: {
            const BoxInfo* info = reinterpret_cast<const BoxInfo*>(lParam);
            // `lParam` points to a local variable of MessageBox, so the box keeps a copy of its
            // own.
            if (BoxInfo* kept = Boxes().Make(box)) *kept = *info;
            if (HWND button = GetDlgItem(box, info->defaultId)) SetFocus(button);
            // FALSE tells the dialog code that the focus has been set here and must not be moved
            // to the first item.
            return FALSE;
        }
        case WM_COMMAND: {
            const WORD id = LOWORD(static_cast<DWORD>(wParam));
            if (id != IDOK && id != IDCANCEL) return FALSE;
            // Escape and Close mean "Cancel" where there is one, and "OK" where not.
            const BoxInfo* info = Boxes().Find(box);
            EndDialog(box, id == IDCANCEL && info && info->bHasCancel ? IDCANCEL : IDOK);
            return TRUE;
        }
        case WM_PAINT:
            PaintIcon(box);
            return TRUE;
        // The last message a window gets, so nothing can ask for the state after it is dropped.
        case WM_NCDESTROY:
            Boxes().Drop(box);
            return FALSE;
        default:
            return FALSE;
    }
}

}  // namespace

}  // namespace user

// Runs until the box is closed and returns the id of the button, or 0 when there is no backend or
// the window could not be made.
int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    if (!user::CurrentBackend()) return 0;
    // An owner that no longer exists counts as none, and the box is centred on the screen.
    if (owner && !IsWindow(owner)) owner = nullptr;
    // Lives on this stack frame until the modal loop has ended, so the pointer handed to the
    // dialog stays valid throughout.
    user::BoxInfo info;
    user::DialogLayout layout = user::LayOutBox(text, caption, type, owner, &info);
    HWND box = user::CreateDialogWindow(std::move(layout), user::MessageBoxProc, reinterpret_cast<LPARAM>(&info));
    if (!box) return 0;
    return user::RunModalDialog(box, owner);
}
