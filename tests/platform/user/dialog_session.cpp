// Dialogs opened without their modal loop for tests, and the recording
// dialog procedure.
#include "tests/platform/user/dialog_session.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/user/dialog_internal.h"
#include "platform/user/internal.h"
#include "platform/user/resources.h"
#include "platform/user/window_record.h"

namespace testing_support {

namespace {

// One responder for the whole process, made on first use. As it outlives each test, DialogSession
// resets it at both ends of its life.
DialogResponder& CurrentResponder()
{
    static DialogResponder responder;
    return responder;
}

}  // namespace

std::vector<Command>& Commands()
{
    static std::vector<Command> commands;
    return commands;
}

// With the default code 0, which is BN_CLICKED, this gives the ids of the button clicks in the
// order they came, repeats included.
std::vector<int> CommandIds(WORD code)
{
    std::vector<int> ids;
    for (const Command& command : Commands())
        if (command.code == code) ids.push_back(command.id);
    return ids;
}

void SetDialogResponder(DialogResponder responder)
{
    CurrentResponder() = std::move(responder);
}

// The command is recorded before the responder is asked, so Commands() also holds those the
// responder handles itself.
BOOL RecordingDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The id goes through a signed 16-bit type so that a control with id -1, which travels as
    // 0xFFFF, is recorded as -1 and not as 65535.
    if (message == WM_COMMAND)
        Commands().push_back(Command{static_cast<std::int16_t>(LOWORD(static_cast<DWORD>(wParam))),
                                     HIWORD(static_cast<DWORD>(wParam)), reinterpret_cast<HWND>(lParam)});
    // The responder is called through a reference to the shared one, so it must not call
    // SetDialogResponder itself: that would replace the function while it runs.
    if (DialogResponder& responder = CurrentResponder(); responder) {
        if (std::optional<BOOL> answer = responder(dialog, message, wParam, lParam)) return *answer;
    }
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

DialogSession::DialogSession(backend::headless::HeadlessOptions options) : HeadlessSession(std::move(options))
{
    Commands().clear();
    SetDialogResponder(nullptr);
}

DialogSession::~DialogSession()
{
    // Runs before the base class is torn down, so no later message can reach a lambda whose
    // captured locals are gone.
    SetDialogResponder(nullptr);
    Commands().clear();
}

HWND DialogSession::Open(int templateId, HWND owner)
{
    const DialogTemplate* dialogTemplate = FindDialogTemplate(MAKEINTRESOURCE(static_cast<WORD>(templateId)));
    // EXPECT and a null return, because GoogleTest's ASSERT macros work only in functions that
    // return void.
    EXPECT_NE(dialogTemplate, nullptr) << "template " << templateId;
    if (!dialogTemplate) return nullptr;
    return Open(*dialogTemplate, owner);
}

HWND DialogSession::Open(const DialogTemplate& dialogTemplate, HWND owner)
{
    // m_dialog is set only after the creation returns. A responder that handles WM_INITDIALOG must
    // use the handle it is given, not Dialog() or Item().
    m_dialog = user::CreateDialogWindow(user::LayOutTemplate(dialogTemplate, owner, GetProgramInstance()),
                                        RecordingDialogProc, 0);
    EXPECT_NE(m_dialog, nullptr);
    Pump();
    return m_dialog;
}

void DialogSession::Input(const std::string& lines)
{
    std::istringstream in(lines);
    std::string script;
    // Each line gets the time 0, so "key TAB" becomes "0 key TAB"; empty lines are skipped.
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) script += "0 " + line + "\n";
    Script(script);
    Pump();
}

void DialogSession::Feed(const backend::Event& event)
{
    user::HandleBackendEvent(event);
    Pump();
}

void DialogSession::Pump()
{
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // The quit message is taken out and not posted again; whatever is queued behind it stays
        // there.
        if (msg.message == WM_QUIT) break;
        // IsDialogMessage has already translated and dispatched what it accepts, so going on would
        // deliver the message twice.
        if (m_dialog && IsDialogMessage(m_dialog, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

int DialogSession::FocusId() const
{
    HWND focus = GetFocus();
    // The focus on the dialog window itself counts as no control and gives 0.
    return focus && user::IsWithin(m_dialog, focus) && focus != m_dialog ? GetDlgCtrlID(focus) : 0;
}

POINT DialogSession::ScreenPoint(int id, int dx, int dy) const
{
    const user::WindowRecord* record = user::LookUpWindow(Item(id));
    EXPECT_NE(record, nullptr) << "control " << id;
    if (!record) return POINT{0, 0};
    const POINT origin = user::ScreenOrigin(*record);
    return POINT{static_cast<std::int16_t>(origin.x + dx), static_cast<std::int16_t>(origin.y + dy)};
}

void DialogSession::Click(int id, int dx, int dy)
{
    const POINT at = ScreenPoint(id, dx, dy);
    // The move comes first because the button events carry no position of their own.
    Input("move " + std::to_string(at.x) + " " + std::to_string(at.y) + "\ndown left\nup left");
}

void DialogSession::ClickMiddle(int id)
{
    RECT client;
    GetClientRect(Item(id), &client);
    Click(id, client.right / 2, client.bottom / 2);
}

UINT CheckState(HWND dialog, int id)
{
    return static_cast<UINT>(SendDlgItemMessage(dialog, id, BM_GETCHECK, 0, 0));
}

void SetCheckState(HWND dialog, int id, UINT check)
{
    SendDlgItemMessage(dialog, id, BM_SETCHECK, check, 0);
}

RECT ControlRect(HWND control)
{
    const user::WindowRecord* record = user::LookUpWindow(control);
    return record ? record->rcWindow : RECT{0, 0, 0, 0};
}

}  // namespace testing_support
