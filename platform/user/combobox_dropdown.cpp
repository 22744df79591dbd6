// The open list of a drop-down list: its place beside the field and its
// turn on top of the parent's other controls.
#include <algorithm>

#include "platform/gdi/gdi.h"
#include "platform/user/combobox_internal.h"
#include "platform/user/control_paint.h"
#include "platform/user/list_controls.h"
#include "platform/user/listbox_internal.h"
#include "platform/user/window_record.h"

namespace user {

namespace {

// Counted twice in each list height, once for the top edge and once for the bottom: 5 rows of 16
// pixels make a list 82 high.
constexpr int kListFrame = 1;

// The rectangle (parent client coordinates) of `rows` rows below or above the field.
RECT ListRect(const RECT& field, int rows, int itemHeight, bool below)
{
    const int height = rows * itemHeight + 2 * kListFrame;
    return below ? MakeRect(field.left, field.bottom, field.right, field.bottom + height)
                 : MakeRect(field.left, field.top - height, field.right, field.top);
}

// Below wins whenever the whole list fits there, even if there is more room above. With the field
// at 100 to 124, a parent 200 high and 8 rows of 16, 130 pixels are wanted but only 76 are below
// and 100 above. The list goes above with (100 - 2) / 16 = 6 rows, from 2 to 100.
RECT PlaceList(const RECT& field, int rows, int itemHeight, int parentHeight)
{
    const int roomBelow = parentHeight - field.bottom, roomAbove = field.top;
    const int wanted = rows * itemHeight + 2 * kListFrame;
    if (wanted <= roomBelow) return ListRect(field, rows, itemHeight, true);
    if (wanted <= roomAbove) return ListRect(field, rows, itemHeight, false);
    // Neither side holds them all: the roomier side holds what fits.
    const bool below = roomBelow >= roomAbove;
    // One row is kept even where none fits, so the list may then run past the parent's edge. The
    // division relies on the caller passing an item height of at least 1.
    const int fitting = std::max(1, ((below ? roomBelow : roomAbove) - 2 * kListFrame) / itemHeight);
    return ListRect(field, std::min(rows, fitting), itemHeight, below);
}

void BringToTop(WindowRecord& list)
{
    WindowRecord* parent = LookUpWindow(list.parent);
    if (!parent) return;
    // The first child is the top of the z-order: it is drawn last and hit first.
    std::erase(parent->children, list.hwnd);
    // The handle was erased first, so it stays in the list once and the other siblings keep their
    // order.
    parent->children.insert(parent->children.begin(), list.hwnd);
}

}  // namespace

// One and a half item heights, rounded up: 13 gives 20, 16 gives 24.
int ComboFieldHeight(int itemHeight)
{
    return (itemHeight * 3 + 1) / 2;
}

void ShowOpenList(HWND combo, HWND list, int extent)
{
    WindowRecord* comboRecord = LookUpWindow(combo);
    WindowRecord* listRecord = LookUpWindow(list);
    if (!comboRecord || !listRecord) return;
    // PlaceList and the row count below both divide by this, so it must not be zero.
    const int itemHeight = std::max(ListItemHeight(list), 1);
    const RECT field = comboRecord->rcWindow;
    const int count = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
    // The extent includes the field, so that comes off first: extent 100, field 24 and items of 16
    // leave (100 - 24 - 2) / 16 = 4 rows.
    const int allowed = std::max(1, (extent - (field.bottom - field.top) - 2 * kListFrame) / itemHeight);
    // An empty list, or a negative count from a failed message, still opens one row high.
    // `allowed` is at least 1, which keeps the bounds of the clamp in order.
    const int rows = std::clamp(count, 1, allowed);
    RECT parentClient;
    GetClientRect(comboRecord->parent, &parentClient);
    listRecord->rcWindow = PlaceList(field, rows, itemHeight, parentClient.bottom);
    BringToTop(*listRecord);
    // The style bit and `bVisible` hold the same fact and change together, here and in
    // HideOpenList.
    listRecord->style |= WS_VISIBLE;
    listRecord->bVisible = true;
    SetListOpen(list, true);
    InvalidateRect(list, nullptr, TRUE);
}

void HideOpenList(HWND list)
{
    WindowRecord* record = LookUpWindow(list);
    if (!record || !record->bVisible) return;
    // In the parent's client coordinates, so it is the parent that is told below to redraw this
    // area.
    const RECT covered = record->rcWindow;
    SetListOpen(list, false);
    record->style &= ~WS_VISIBLE;
    record->bVisible = false;
    InvalidateRect(record->parent, &covered, TRUE);
}

void FitComboToField(HWND combo, int fieldHeight)
{
    WindowRecord* record = LookUpWindow(combo);
    if (!record || record->rcWindow.bottom - record->rcWindow.top == fieldHeight) return;
    // Taken before the shrink, so that the parent also redraws the strip the combo box gives up.
    const RECT before = record->rcWindow;
    record->rcWindow.bottom = static_cast<std::int16_t>(record->rcWindow.top + fieldHeight);
    if (record->parent) InvalidateRect(record->parent, &before, TRUE);
    InvalidateRect(combo, nullptr, TRUE);
}

POINT ComboPointInList(HWND combo, HWND list, POINT pt)
{
    const WindowRecord* comboRecord = LookUpWindow(combo);
    const WindowRecord* listRecord = LookUpWindow(list);
    if (!comboRecord || !listRecord) return pt;
    // Both origins are on the same surface, so their difference converts the point. With the combo
    // box at (10, 40) and the list at (10, 64), (5, 30) becomes (5, 6); a point above the list
    // gets a negative y.
    const POINT from = SurfaceOrigin(*comboRecord), to = SurfaceOrigin(*listRecord);
    return POINT{static_cast<std::int16_t>(pt.x + from.x - to.x), static_cast<std::int16_t>(pt.y + from.y - to.y)};
}

}  // namespace user
