// USER's dialog manager, its controls and message boxes: modal dialogs from
// templates, the keyboard interface of dialogs, focus, window texts and the
// messages of the static, button and edit controls, as the program calls them.
//
// Texts are UTF-8. Positions in a text (EM_SETSEL, EM_GETSEL) count bytes, as
// the platform does for multi-byte character sets; a position inside a
// character moves to the start of that character.
#pragma once

#include "platform/user/resource_types.h"
#include "platform/user/user.h"

using DLGPROC = BOOL (*)(HWND, UINT, WPARAM, LPARAM);

// ---- Modal dialogs ----------------------------------------------------------

// Runs the dialog of template `templateName` (MAKEINTRESOURCE of its id) over
// `owner`, which is disabled while it runs, and returns what EndDialog was
// given; -1 when the template or the window cannot be had. The dialog
// procedure gets WM_INITDIALOG with `param` in lParam and returns TRUE for a
// message it handled; what it returns FALSE for, the dialog manager handles
// (a dialog's messages are not for DefWindowProc, whose WM_CLOSE would
// destroy it). When the program is told to end while the dialog runs, the
// quit message is posted again and the result is IDCANCEL.
int DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC dialogProc, LPARAM param);
int DialogBoxIndirectParam(HINSTANCE instance, const DialogTemplate* dialogTemplate, HWND owner, DLGPROC dialogProc,
                           LPARAM param);
// Ends the modal loop of the dialog as soon as the message at hand is handled.
BOOL EndDialog(HWND dialog, int result);

// Takes a dialog's keyboard messages (Tab, arrows, mnemonics, Enter, Escape)
// and dispatches every other message for the dialog or its controls; FALSE
// for a message that belongs to neither.
BOOL IsDialogMessage(HWND dialog, MSG* msg);

// ---- Controls of a dialog ---------------------------------------------------

HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND window);  // 0 for a top-level window
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
void SetDlgItemText(HWND dialog, int id, LPCSTR text);
int GetDlgItemText(HWND dialog, int id, LPSTR buffer, int bufferSize);

// ---- Window text, enabling and the focus ------------------------------------

// Through WM_SETTEXT, WM_GETTEXT and WM_GETTEXTLENGTH. GetWindowText copies at
// most bufferSize - 1 bytes, never a part of a character, and terminates them.
BOOL SetWindowText(HWND window, LPCSTR text);
int GetWindowText(HWND window, LPSTR buffer, int bufferSize);
int GetWindowTextLength(HWND window);

// Returns whether the window was disabled before. A disabled window gets no
// mouse or keyboard input and gives up the focus.
BOOL EnableWindow(HWND window, BOOL enable);
BOOL IsWindowEnabled(HWND window);

// Keyboard input goes to the focus window. SetFocus activates the window's
// top-level window first; it refuses (null) a window that is hidden or
// disabled. Returns the window that had the focus.
HWND SetFocus(HWND window);
HWND GetFocus();

// ---- Dialog messages and codes ----------------------------------------------

constexpr UINT DM_GETDEFID = WM_USER + 0;  // MAKELONG(id, DC_HASDEFID), or 0 without a default button
constexpr UINT DM_SETDEFID = WM_USER + 1;  // wParam: the id
constexpr WORD DC_HASDEFID = 0x534B;

// WM_NEXTDLGCTL: with LOWORD(lParam) nonzero wParam is the control to focus;
// otherwise wParam 0 goes to the next tab stop and nonzero to the previous.

// WM_GETDLGCODE answers.
constexpr LRESULT DLGC_WANTARROWS = 0x0001;
constexpr LRESULT DLGC_WANTTAB = 0x0002;
constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
constexpr LRESULT DLGC_HASSETSEL = 0x0008;
constexpr LRESULT DLGC_DEFPUSHBUTTON = 0x0010;
constexpr LRESULT DLGC_UNDEFPUSHBUTTON = 0x0020;
constexpr LRESULT DLGC_RADIOBUTTON = 0x0040;
constexpr LRESULT DLGC_WANTCHARS = 0x0080;
constexpr LRESULT DLGC_STATIC = 0x0100;
constexpr LRESULT DLGC_BUTTON = 0x2000;

// ---- Button messages and notifications --------------------------------------

constexpr UINT BM_GETCHECK = WM_USER + 0;
constexpr UINT BM_SETCHECK = WM_USER + 1;  // wParam: BST_UNCHECKED or BST_CHECKED
constexpr UINT BM_GETSTATE = WM_USER + 2;  // the check state, BST_PUSHED while held down, BST_FOCUS
constexpr UINT BM_SETSTYLE = WM_USER + 4;  // wParam: BS_PUSHBUTTON or BS_DEFPUSHBUTTON; lParam: redraw

constexpr UINT BST_UNCHECKED = 0;
constexpr UINT BST_CHECKED = 1;
constexpr UINT BST_PUSHED = 4;
constexpr UINT BST_FOCUS = 8;

constexpr WORD BN_CLICKED = 0;

// ---- Edit messages and notifications ----------------------------------------

// MAKELONG(start, end) of the selection; the caret is at its end.
constexpr UINT EM_GETSEL = WM_USER + 0;
// lParam: MAKELONG(start, end); an end of 0xFFFF is the end of the text, a
// start of 0xFFFF takes the selection away and leaves the caret where it is.
constexpr UINT EM_SETSEL = WM_USER + 1;

constexpr WORD EN_CHANGE = 0x0300;

// ---- Message boxes ----------------------------------------------------------

constexpr UINT MB_OK = 0x0000;
constexpr UINT MB_OKCANCEL = 0x0001;
constexpr UINT MB_TYPEMASK = 0x000F;
constexpr UINT MB_ICONEXCLAMATION = 0x0030;
constexpr UINT MB_ICONINFORMATION = 0x0040;
constexpr UINT MB_ICONMASK = 0x00F0;
constexpr UINT MB_DEFBUTTON1 = 0x0000;
constexpr UINT MB_DEFBUTTON2 = 0x0100;
constexpr UINT MB_DEFMASK = 0x0F00;

// A modal box with the icon, the text wrapped to a readable width and the
// buttons the type asks for, over `owner` (disabled meanwhile); a null
// caption reads "Error". Returns the button's id: IDOK, or IDCANCEL for
// "Cancel"; Escape and Close count as "Cancel" when there is one and as "OK"
// otherwise. 0 when the box cannot be made.
int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
