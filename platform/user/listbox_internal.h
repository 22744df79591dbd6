// What the list box shares with the drop-down list, whose open list is a list
// box of its own, and the registration of both classes. Internal to USER.
#pragma once

#include "platform/user/list_controls.h"
#include "platform/user/user.h"

namespace user {

// The classes "ListBox" (with double clicks) and "ComboBox", registered once.
void RegisterListControlClasses();
LRESULT ListBoxWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ComboBoxWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// A list box that serves a drop-down list. While it is open it never takes
// the focus or the mouse capture (the drop-down list holds both and passes
// the mouse on), tells nobody of its selection, follows the mouse with its
// selection even without a button pressed, and draws a plain black frame.
void SetListOwner(HWND list, HWND owner);
void SetListOpen(HWND list, bool open);

// The height of one item in pixels; the index of the item under a point in
// client coordinates (-1 outside the items); whether the point lies on the
// scroll bar.
int ListItemHeight(HWND list);
int ListItemAt(HWND list, POINT pt);
bool IsOnListScrollBar(HWND list, POINT pt);

}  // namespace user
