// Where a drop-down list's open list goes: shown above the other controls of
// the parent, below the field or, where the parent has no room below, above
// it. Internal to USER.
#pragma once

#include "platform/win16.h"

namespace user {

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

}  // namespace user
