// Test helpers for dialogs: a headless session in which a dialog of the
// test module's templates is open without its modal loop, input fed a line at a
// time and handled as the modal loop would, and a dialog procedure that
// records the commands it hears.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/user/user.h"
#include "tests/support/headless_session.h"

namespace testing_support {

struct Command {
    int id;
    WORD code;
    HWND control;
};

// The WM_COMMAND messages the recording dialog procedure heard, in order.
std::vector<Command>& Commands();
std::vector<int> CommandIds(WORD code = 0);

// The test's say over the recording dialog procedure: an answer handles the
// message; nothing leaves it to the dialog manager (WM_INITDIALOG: TRUE).
using DialogResponder = std::function<std::optional<BOOL>(HWND, UINT, WPARAM, LPARAM)>;
void SetDialogResponder(DialogResponder responder);
BOOL RecordingDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

class DialogSession : public HeadlessSession {
public:
    explicit DialogSession(backend::headless::HeadlessOptions options = ScreenOptions());
    ~DialogSession();

    // Opens template `templateId` over `owner` with the recording procedure;
    // its messages are handled by Pump() and Input().
    HWND Open(int templateId, HWND owner = nullptr);
    HWND Open(const DialogTemplate& dialogTemplate, HWND owner = nullptr);
    HWND Dialog() const { return m_dialog; }
    HWND Item(int id) const { return GetDlgItem(m_dialog, id); }

    // Script lines without their times ("key TAB", "text 25", "close", ...),
    // fed one event at a time, each handled before the next arrives.
    void Input(const std::string& lines);
    // Feeds one backend event and handles what it causes.
    void Feed(const backend::Event& event);
    // Handles everything that waits, paints included.
    void Pump();

    // The id of the control with the focus; 0 when no control of the dialog has it.
    int FocusId() const;
    // The screen point at `dx`, `dy` from the top left of a control's client area.
    POINT ScreenPoint(int id, int dx, int dy) const;
    // A left click at that point.
    void Click(int id, int dx, int dy);
    void ClickMiddle(int id);

private:
    HWND m_dialog = nullptr;
};

// A control's rectangle in its dialog's client coordinates.
RECT ControlRect(HWND control);

// A button's check state through its messages, as the framework's data
// exchange reads and sets it.
UINT CheckState(HWND dialog, int id);
void SetCheckState(HWND dialog, int id, UINT check);

}  // namespace testing_support
