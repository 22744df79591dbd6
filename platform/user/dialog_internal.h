// What the dialog manager, the controls and message boxes share: the record
// of each dialog, dialogs laid out in pixels, focus handling in dialogs and
// the helpers the controls are built from. Internal to USER.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/user/dialog.h"
#include "platform/user/internal.h"
#include "platform/user/window_record.h"

namespace user {

// ---- Windows ------------------------------------------------------------------

bool IsWithin(HWND ancestor, HWND window);  // the window itself or one of its descendants

// Per-window state of a control class, kept in the window's record: made on
// WM_NCCREATE and dropped on WM_NCDESTROY, and gone with the window in any
// case. Look it up again after anything that sends a message: the window may
// be gone by then.
template <typename State>
class ControlStates {
public:
    State* Find(HWND window)
    {
        WindowRecord* record = LookUpWindow(window);
        if (!record) return nullptr;
        for (const std::unique_ptr<WindowExtra>& extra : record->extras)
            if (auto* state = dynamic_cast<State*>(extra.get())) return state;
        return nullptr;
    }
    State* Make(HWND window)
    {
        WindowRecord* record = LookUpWindow(window);
        if (!record) return nullptr;
        Drop(window);
        auto made = std::make_unique<State>();
        State* state = made.get();
        record->extras.push_back(std::move(made));
        return state;
    }
    void Drop(HWND window)
    {
        if (WindowRecord* record = LookUpWindow(window))
            std::erase_if(record->extras, [](const std::unique_ptr<WindowExtra>& extra) {
                return dynamic_cast<State*>(extra.get()) != nullptr;
            });
    }

    // A control's window procedure: the state is made with the window and
    // dropped (with any mouse capture) with it; every other message goes to
    // `handle` with the window's state, or to the default processing when
    // the window has none.
    template <typename Handler>
    LRESULT Dispatch(HWND window, UINT message, WPARAM wParam, LPARAM lParam, Handler handle)
    {
        if (message == WM_NCCREATE) {
            Make(window);
            return TRUE;
        }
        if (message == WM_NCDESTROY) {
            ReleaseCaptureWindow(window);
            Drop(window);
            return 0;
        }
        State* state = Find(window);
        if (!state) return DefWindowProc(window, message, wParam, lParam);
        return handle(window, *state, message, wParam, lParam);
    }
};

// What a control that shows its window text in its font answers alike:
// WM_SETFONT (redrawn when lParam asks), WM_GETFONT, WM_SETTEXT and
// WM_ENABLE (redrawn), WM_ERASEBKGND (nothing: its paint fills it). Empty
// for any other message (control_messages.cpp).
std::optional<LRESULT> AnswerTextControlMessage(HWND window, HFONT& font, UINT message, WPARAM wParam, LPARAM lParam);

// ---- Dialogs ------------------------------------------------------------------

struct DialogState : WindowExtra {
    DLGPROC proc = nullptr;
    HFONT font = nullptr;  // made for the dialog and deleted with it
    SIZE baseUnits{8, 16};
    WORD defaultId = 0;         // the default push button; 0 when there is none
    HWND savedFocus = nullptr;  // the control that had the focus last
    bool bBuilding = true;      // until WM_INITDIALOG has been answered
    bool bEnded = false;
    int nResult = 0;
    char32_t mnemonicEcho = 0;  // the character an Alt+letter just handled may still type
};

// The class of every dialog window. RegisterDialogClasses registers it with
// the classes of the controls ("Static", "Button", "Edit", "ListBox",
// "ComboBox") once a session.
LPCSTR DialogClassName();
void RegisterDialogClasses();

DialogState* FindDialog(HWND dialog);
DialogState* MakeDialogState(HWND dialog);  // a fresh record for a new dialog window
// The dialog a window lies in: the window itself when it is a dialog, else
// the closest dialog among its ancestors; null when there is none.
HWND DialogOf(HWND window);

// A control laid out in pixels, in the dialog's client coordinates.
struct DialogItemLayout {
    std::string className;
    std::string text;
    WORD id = 0;
    DWORD style = 0;
    RECT rect{0, 0, 0, 0};
};

// A dialog laid out in pixels: the client area in screen coordinates.
struct DialogLayout {
    DWORD style = 0;
    DWORD exStyle = 0;
    RECT rcClient{0, 0, 0, 0};
    std::string caption;
    HFONT font = nullptr;  // the dialog takes it over, also when it cannot be made
    SIZE baseUnits{8, 16};
    HINSTANCE instance = nullptr;
    std::vector<DialogItemLayout> items;
};

// The pixel layout of a template over `owner` (null: the screen): the
// template's font, its units in pixels, and the dialog moved onto the screen.
DialogLayout LayOutTemplate(const DialogTemplate& dialogTemplate, HWND owner, HINSTANCE instance);
// The font of a template's point size and face at 96 dpi; null when none can be made.
HFONT CreateDialogFont(WORD pointSize, LPCSTR faceName);
// The dialog base units of a font, those of the system font when it has none.
SIZE BaseUnitsOf(HFONT font);
// Moves a window rectangle (screen coordinates) the least way that puts it
// wholly on the monitor holding the cursor, its top left kept on that monitor
// when it is larger.
RECT KeepOnScreen(RECT window);
// The window rectangle around a dialog's client area.
RECT DialogWindowRect(const DialogLayout& layout);

// Makes the dialog window and its controls, sends WM_INITDIALOG and puts the
// focus where it belongs. Null when the window cannot be made (the layout's
// font is deleted then).
HWND CreateDialogWindow(DialogLayout layout, DLGPROC dialogProc, LPARAM param);
// The modal loop: runs until EndDialog or the end of the program, then gives
// the owner back its input and activation and destroys the dialog.
int RunModalDialog(HWND dialog, HWND owner);

// ---- Focus in dialogs -----------------------------------------------------------

// What WM_GETDLGCODE says of a window.
LRESULT DialogCode(HWND window);
// Visible and not disabled: a control that may get the focus.
bool CanTakeFocus(HWND control);
// IDCANCEL as Escape and Close send it: not when the dialog's cancel button is disabled.
void SendCancel(HWND dialog);

// Called whenever SetFocus moved the focus: the dialog around the window
// remembers it, and the default push button border follows it.
void NoteFocus(HWND window);
// The dialog manager's way into a control: an edit field's whole text is
// selected first.
void DialogSetFocus(HWND control);
// The next (or previous) enabled, visible tab stop after `from`, wrapping; the
// first (or last) when `from` is not a control of the dialog.
HWND NextTabItem(HWND dialog, HWND from, bool backwards);
// The next (or previous) control of the group `from` is in that can take the
// focus, wrapping within the group; `from` itself when there is no other.
HWND NextGroupItem(HWND dialog, HWND from, bool backwards);
// Gives the default push button border to the focused push button, or else
// to the dialog's default button.
void UpdateDefaultButton(HWND dialog, HWND focus);
// Handles a mnemonic character typed into the dialog; false when no control has it.
bool HandleMnemonic(HWND dialog, char32_t character);
// The character a control's text marks with '&' (lower case), 0 when none.
char32_t MnemonicOf(std::string_view text);
char32_t FoldCase(char32_t character);

// ---- Controls -------------------------------------------------------------------

LRESULT StaticWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ButtonWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT EditWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// What a click does to a button: a check box toggles, and the dialog hears BN_CLICKED.
void ClickButton(HWND button);
// A push button or a default push button.
bool IsPushButton(HWND window);

}  // namespace user
