// Moving, showing and raising a child window, for a control that manages
// another window (the combo box its list). What changes on the screen is
// invalidated: the parent where the child was, the child where it is.
#include <algorithm>

#include "platform/user/internal.h"
#include "platform/user/window_record.h"

namespace user {

void MoveChildWindow(HWND child, const RECT& rcWindow)
{
    WindowRecord* record = LookUpWindow(child);
    if (!record || !record->IsChild()) return;
    const RECT before = record->rcWindow;
    record->rcWindow = rcWindow;
    if (!record->bVisible) return;
    if (record->parent) InvalidateRect(record->parent, &before, TRUE);
    InvalidateRect(child, nullptr, TRUE);
}

void ShowChildWindow(HWND child, bool show)
{
    WindowRecord* record = LookUpWindow(child);
    if (!record || !record->IsChild() || record->bVisible == show) return;
    record->bVisible = show;
    if (show) {
        record->style |= WS_VISIBLE;
        InvalidateRect(child, nullptr, TRUE);
    } else {
        record->style &= ~WS_VISIBLE;
        if (record->parent) InvalidateRect(record->parent, &record->rcWindow, TRUE);
    }
}

void RaiseChildWindow(HWND child)
{
    WindowRecord* record = LookUpWindow(child);
    WindowRecord* parent = record ? LookUpWindow(record->parent) : nullptr;
    if (!parent) return;
    // The first child is the top of the z-order: it is drawn last and hit first.
    std::erase(parent->children, child);
    parent->children.insert(parent->children.begin(), child);
}

}  // namespace user
