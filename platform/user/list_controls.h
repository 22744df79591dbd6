// The list box and the drop-down list (a combo box with CBS_DROPDOWNLIST):
// their messages, answers and notifications with the platform's values.
//
// Both hold single-line UTF-8 texts, at most one of them selected. A list box
// with LBS_NOTIFY tells its parent of a selection the user changed
// (LBN_SELCHANGE) and of a double click on an item (LBN_DBLCLK); a drop-down
// list always tells of a selection the user changed (CBN_SELCHANGE). Changes
// the program makes with LB_SETCURSEL or CB_SETCURSEL are not announced.
// Notifications come as WM_COMMAND with MAKELONG(id, code) in wParam and the
// control in lParam.
#pragma once

#include "platform/user/messages.h"

// ---- List box -----------------------------------------------------------------

constexpr UINT LB_ADDSTRING = WM_USER + 1;     // lParam: the text; the index it got (sorted with LBS_SORT)
constexpr UINT LB_INSERTSTRING = WM_USER + 2;  // wParam: the index, -1 for the end; lParam: the text
constexpr UINT LB_RESETCONTENT = WM_USER + 5;
constexpr UINT LB_SETCURSEL = WM_USER + 7;  // wParam: the index, -1 for none; LB_ERR when out of range
constexpr UINT LB_GETCURSEL = WM_USER + 9;  // the selected index, LB_ERR for none
constexpr UINT LB_GETTEXT = WM_USER + 10;   // wParam: the index; lParam: a buffer of LB_GETTEXTLEN + 1 bytes
constexpr UINT LB_GETTEXTLEN = WM_USER + 11;
constexpr UINT LB_GETCOUNT = WM_USER + 12;
constexpr UINT LB_GETTOPINDEX = WM_USER + 15;  // the first item shown
// wParam: the index after which to start, -1 for the top; lParam: the start
// of a text, compared without regard to case. Searches round to the start.
constexpr UINT LB_FINDSTRING = WM_USER + 16;
constexpr UINT LB_SETTOPINDEX = WM_USER + 24;
constexpr UINT LB_GETITEMRECT = WM_USER + 25;  // wParam: the index; lParam: the RECT, in client coordinates

constexpr LRESULT LB_OKAY = 0;
constexpr LRESULT LB_ERR = -1;
constexpr LRESULT LB_ERRSPACE = -2;

constexpr WORD LBN_SELCHANGE = 1;
constexpr WORD LBN_DBLCLK = 2;

// ---- Drop-down list -----------------------------------------------------------

constexpr UINT CB_ADDSTRING = WM_USER + 3;  // lParam: the text; the index it got
constexpr UINT CB_GETCOUNT = WM_USER + 6;
constexpr UINT CB_GETCURSEL = WM_USER + 7;  // the selected index, CB_ERR for none
constexpr UINT CB_GETLBTEXT = WM_USER + 8;  // wParam: the index; lParam: a buffer of CB_GETLBTEXTLEN + 1 bytes
constexpr UINT CB_GETLBTEXTLEN = WM_USER + 9;
constexpr UINT CB_RESETCONTENT = WM_USER + 11;
constexpr UINT CB_SETCURSEL = WM_USER + 14;        // wParam: the index, -1 for none; CB_ERR when out of range
constexpr UINT CB_SHOWDROPDOWN = WM_USER + 15;     // wParam: TRUE opens the list, FALSE closes it
constexpr UINT CB_GETDROPPEDSTATE = WM_USER + 23;  // TRUE while the list is open

constexpr LRESULT CB_OKAY = 0;
constexpr LRESULT CB_ERR = -1;
constexpr LRESULT CB_ERRSPACE = -2;

constexpr WORD CBN_SELCHANGE = 1;
constexpr WORD CBN_DROPDOWN = 7;
constexpr WORD CBN_CLOSEUP = 8;
