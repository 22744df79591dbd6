// Dialogs on a real X desktop, with and without a window manager: clicks land
// where the user sees the controls, the keyboard types after a message box,
// mnemonics follow the keyboard layout, and a message box is a dialog of its
// owner. USER runs in the test, over the desktop backend.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <thread>

#include "platform/backend/sdl/sdl_backend.h"
#include "platform/user/dialog_internal.h"
#include "platform/user/resources.h"
#include "platform/user/session.h"
#include "platform/user/window_record.h"
#include "res/program_resources.h"
#include "tests/support/skips.h"
#include "tests/support/temp_dir.h"
#include "tests/support/x11/xvfb_session.h"

namespace {

using xtest::Clock;
using xtest::XvfbSession;
using xtest::XWindow;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr auto kPatience = std::chrono::seconds(5);

constexpr int kCheckBox = 101;
constexpr int kClearField = 201;
constexpr int kUmlautField = 202;
constexpr int kDigitField = 203;
constexpr int kUnlabelledField = 204;

constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
constexpr DWORD kLabel = WS_CHILD | WS_VISIBLE | SS_LEFT;
constexpr DWORD kField = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;

// The four numbers that end an item are its place and size in dialog units, as in a Win32
// template, not pixels. ClickControl therefore reads the laid-out rectangle and not this table.
constexpr DialogItemTemplate kCheckBoxItems[] = {
    {"Button", "&Gummiecken", 0, kCheckBox, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 12, 14, 70, 12},
    {"Button", "OK", 0, IDOK, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 100, 12, 40, 14},
};
constexpr DialogTemplate kCheckBoxDialog{kDialogStyle, 30, 30, 160, 50, "Ecken", 8, "MS Sans Serif", kCheckBoxItems};

// The order matters: a label's mnemonic passes the focus to the field that follows it, so Alt+L
// reaches kClearField and Alt+1 kDigitField. The last field has no label and no mnemonic leads to
// it, which makes it a neutral place to start from.
constexpr DialogItemTemplate kFieldItems[] = {
    {"Static", "&Löschen", 0, -1, kLabel, 8, 8, 40, 8},        {"Edit", "", 0, kClearField, kField, 52, 6, 40, 12},
    {"Static", "&Übrig", 0, -1, kLabel, 8, 26, 40, 8},         {"Edit", "", 0, kUmlautField, kField, 52, 24, 40, 12},
    {"Static", "Feld &1", 0, -1, kLabel, 8, 44, 40, 8},        {"Edit", "", 0, kDigitField, kField, 52, 42, 40, 12},
    {"Edit", "", 0, kUnlabelledField, kField, 52, 60, 40, 12},
};
constexpr DialogTemplate kFieldDialog{kDialogStyle, 30, 30, 110, 80, "Felder", 8, "MS Sans Serif", kFieldItems};

BOOL PlainDialogProc(HWND, UINT message, WPARAM, LPARAM)
{
    // TRUE for WM_INITDIALOG leaves the first focus to the dialog manager; FALSE for the rest asks
    // for the default handling.
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

std::string TextOf(HWND window)
{
    char buffer[64] = {};
    GetWindowText(window, buffer, sizeof buffer);
    return buffer;
}

class DesktopDialogTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::string why;
        m_x = XvfbSession::Start(kWidth, kHeight, &why);
        if (!m_x) QUIRLO_SKIP_MISSING("no virtual X display here: ", why);
        if (xtest::FindProgram("xdotool").empty())
            QUIRLO_SKIP_MISSING("xdotool is not installed (Debian package xdotool)");
    }

    // The desktop backend and USER over it; after a window manager, if any.
    void StartProgram()
    {
        // Both variables must be set before the backend opens, because SDL picks its video driver
        // and its X server then. DISPLAY leads it to the virtual server instead of the desktop of
        // whoever runs the tests.
        m_displayEnv.emplace("DISPLAY", m_x->DisplayName());
        m_driverEnv.emplace("SDL_VIDEODRIVER", "x11");
        std::string error;
        m_backend = backend::sdl::OpenSdlBackend(&error);
        ASSERT_TRUE(m_backend) << error;
        user::StartSession(*m_backend, ProgramResources());
    }

    void TearDown() override
    {
        // The order is the reverse of the start: the session ends while its backend still exists,
        // and the backend closes while its X server still answers. After a skip there is no
        // backend and so no session to end.
        if (m_backend) user::EndSession();
        m_backend.reset();
        m_x.reset();
    }

    // Opens the dialog without a modal loop; its X window once it is shown.
    XWindow Open(const DialogTemplate& dialogTemplate)
    {
        // No modal loop runs for this dialog, so nothing happens in it unless the test calls Pump,
        // PumpUntil or PumpFor.
        m_dialog = user::CreateDialogWindow(user::LayOutTemplate(dialogTemplate, nullptr, GetProgramInstance()),
                                            PlainDialogProc, 0);
        EXPECT_NE(m_dialog, nullptr);
        XWindow window = 0;
        // The window is looked up by its caption as X knows it, so two windows with the same title
        // could not be told apart. After kPatience without a match the result stays 0, which
        // callers check.
        PumpUntil([&] { return (window = m_x->FindByTitle(dialogTemplate.caption)) != 0; });
        // Time for a window manager to frame and place it.
        PumpFor(std::chrono::milliseconds(500));
        return window;
    }

    void Pump()
    {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // IsDialogMessage handles the keys a dialog treats specially, such as Tab and the
            // mnemonics. A message it took must not be dispatched a second time; without this call
            // the Alt keys would not move the focus.
            if (m_dialog && IsDialogMessage(m_dialog, &msg)) continue;
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }

    bool PumpUntil(const std::function<bool()>& done)
    {
        // USER runs on the test's own thread, so the waiting itself has to pump: a plain wait
        // would leave the clicks and keys unread and the condition would not come true.
        return xtest::WaitUntil(
            [&] {
                Pump();
                return done();
            },
            kPatience);
    }

    void PumpFor(Clock::duration time)
    {
        Clock::time_point end = Clock::now() + time;
        while (Clock::now() < end) {
            Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    // Clicks a control a few pixels into it, at the place the X server
    // shows it: the dialog's client area as X has it, plus the control's
    // place inside that area.
    bool ClickControl(XWindow dialogWindow, int id)
    {
        // The click goes 4 pixels in from the left edge and halfway down. With the client area at
        // 100, 80 and a control from 24, 20 to 160, 44, it lands at 128, 112. A frame drawn by a
        // window manager does not shift this, since the client area is measured where X has it.
        const user::WindowRecord* control = user::LookUpWindow(GetDlgItem(m_dialog, id));
        if (!control) return false;
        xtest::Geometry client = m_x->GeometryOf(dialogWindow);
        int x = client.x + control->rcWindow.left + 4;
        int y = client.y + (control->rcWindow.top + control->rcWindow.bottom) / 2;
        return m_x->Xdotool({"mousemove", std::to_string(x), std::to_string(y), "click", "1"});
    }

    int FocusId() const
    {
        HWND focus = GetFocus();
        // 0 stands for no focus, the dialog itself or a window outside it, so it cannot be
        // mistaken for one of the fields, whose ids start at 201.
        return focus && focus != m_dialog && user::IsWithin(m_dialog, focus) ? GetDlgCtrlID(focus) : 0;
    }

    std::unique_ptr<XvfbSession> m_x;
    std::optional<testing_support::ScopedEnv> m_displayEnv;
    std::optional<testing_support::ScopedEnv> m_driverEnv;
    std::unique_ptr<backend::Backend> m_backend;
    HWND m_dialog = nullptr;
};

// The parameter is the window manager's program name; an empty one runs the test on the bare X
// server.
class ClickUnderWindowManagerTest : public DesktopDialogTest, public testing::WithParamInterface<const char*> {};

TEST_P(ClickUnderWindowManagerTest, AClickTicksTheCheckBoxWhereItIsShownAlsoAfterTheDialogMoved)
{
    const std::string windowManager = GetParam();
    std::string why;
    if (!windowManager.empty() && !m_x->StartWindowManager(windowManager, &why)) QUIRLO_SKIP_MISSING(why);
    StartProgram();
    XWindow window = Open(kCheckBoxDialog);
    ASSERT_NE(window, 0u);

    ASSERT_TRUE(ClickControl(window, kCheckBox));
    EXPECT_TRUE(PumpUntil([&] { return SendDlgItemMessage(m_dialog, kCheckBox, BM_GETCHECK, 0, 0) == BST_CHECKED; }))
        << "the click missed the check box";

    xtest::Geometry before = m_x->GeometryOf(window);
    ASSERT_TRUE(m_x->Xdotool({"windowmove", std::to_string(window), "420", "330"}));
    ASSERT_TRUE(PumpUntil([&] { return m_x->GeometryOf(window).x != before.x; })) << "the dialog did not move";
    PumpFor(std::chrono::milliseconds(300));
    ASSERT_TRUE(ClickControl(window, kCheckBox));
    EXPECT_TRUE(PumpUntil([&] { return SendDlgItemMessage(m_dialog, kCheckBox, BM_GETCHECK, 0, 0) == BST_UNCHECKED; }))
        << "the click after the move missed the check box";
}

INSTANTIATE_TEST_SUITE_P(Desktops, ClickUnderWindowManagerTest, testing::Values("", "openbox", "icewm"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             // The empty parameter needs a name of its own, as gtest does not take
                             // an empty one.
                             return std::string(*info.param ? info.param : "none");
                         });

// A message box run over the dialog; `whileShown` runs once the box is up,
// then Return closes it.
std::function<void()>& WhileBoxShown()
{
    // A timer procedure gets no pointer of the caller's, so the action and the display below reach
    // it through statics. They outlive a test, and each test that shows a box has to set both
    // again.
    static std::function<void()> action;
    return action;
}

XvfbSession* s_pBoxDisplay = nullptr;

void CloseBoxWithReturn(HWND window, UINT id, UINT, DWORD)
{
    // A timer repeats until it is killed; another round would run the action again and send a
    // second Return, which might reach the dialog after the box has gone.
    KillTimer(window, id);
    if (WhileBoxShown()) WhileBoxShown()();
    // The key is only queued at the X server here. The box reads it once this procedure has
    // returned to the box's own message loop.
    s_pBoxDisplay->Xdotool({"key", "Return"});
}

TEST_F(DesktopDialogTest, WithoutAWindowManagerTheKeyboardTypesAfterAMessageBox)
{
    StartProgram();
    XWindow window = Open(kFieldDialog);
    ASSERT_NE(window, 0u);
    SetFocus(GetDlgItem(m_dialog, kUnlabelledField));
    s_pBoxDisplay = m_x.get();
    // Clears whatever action another test in this process may have left.
    WhileBoxShown() = nullptr;
    // Set before MessageBox, which does not return until the box is closed: its loop delivers the
    // timer after 300 ms, and that closes the box.
    SetTimer(m_dialog, 1, 300, CloseBoxWithReturn);
    EXPECT_EQ(MessageBox(m_dialog, "Gleich vorbei", "Hinweis", MB_OK), IDOK);

    // This is the X server's focus, not USER's. With no window manager around, nobody else hands
    // the keyboard back to the dialog when the box vanishes, and xdotool's typing would go
    // nowhere.
    EXPECT_TRUE(PumpUntil([&] { return m_x->FocusWindow() == window; })) << "the keyboard went nowhere";
    ASSERT_TRUE(m_x->Xdotool({"type", "42"}));
    EXPECT_TRUE(PumpUntil([&] { return TextOf(GetDlgItem(m_dialog, kUnlabelledField)) == "42"; }))
        << TextOf(GetDlgItem(m_dialog, kUnlabelledField));
}

TEST_F(DesktopDialogTest, AMessageBoxIsAFixedSizeDialogOfItsOwnerWithoutATaskbarEntry)
{
    StartProgram();
    XWindow owner = Open(kFieldDialog);
    ASSERT_NE(owner, 0u);
    s_pBoxDisplay = m_x.get();
    XWindow box = 0;
    // The action holds references to box and owner, locals of this test, so it is cleared below
    // before they go out of scope.
    WhileBoxShown() = [&] {
        xtest::WaitUntil([&] { return (box = m_x->FindByTitle("Hinweis")) != 0; }, kPatience);
        EXPECT_NE(box, 0u);
        // The checks after this one need a real window to ask the X server about.
        if (!box) return;
        EXPECT_EQ(m_x->TransientFor(box), owner);
        std::vector<std::string> type = m_x->AtomsOf(box, "_NET_WM_WINDOW_TYPE");
        EXPECT_EQ(type, std::vector<std::string>{"_NET_WM_WINDOW_TYPE_DIALOG"});
        std::vector<std::string> state = m_x->NetWmState(box);
        EXPECT_NE(std::find(state.begin(), state.end(), "_NET_WM_STATE_SKIP_TASKBAR"), state.end());
        EXPECT_TRUE(m_x->FixedSize(box));
    };
    SetTimer(m_dialog, 1, 300, CloseBoxWithReturn);
    EXPECT_EQ(MessageBox(m_dialog, "Gleich vorbei", "Hinweis", MB_OK), IDOK);
    WhileBoxShown() = nullptr;
    // Checked again outside the action: had the action not run, box would still be 0 and none of
    // the checks inside would have happened.
    EXPECT_NE(box, 0u);
    // The dialog without an owner keeps its place in the taskbar.
    std::vector<std::string> state = m_x->NetWmState(owner);
    EXPECT_EQ(std::find(state.begin(), state.end(), "_NET_WM_STATE_SKIP_TASKBAR"), state.end());
    EXPECT_EQ(m_x->AtomsOf(owner, "_NET_WM_WINDOW_TYPE"), std::vector<std::string>{"_NET_WM_WINDOW_TYPE_DIALOG"});
}

struct MnemonicCase {
    const char* layout;
    const char* keys;  // as xdotool names them
    int field;         // the field that gets the focus
};

// gtest calls this to show the parameter in its messages; without it, it would print the struct's
// raw bytes.
void PrintTo(const MnemonicCase& c, std::ostream* os)
{
    *os << c.layout << " " << c.keys << " -> " << c.field;
}

class MnemonicLayoutTest : public DesktopDialogTest, public testing::WithParamInterface<MnemonicCase> {};

TEST_P(MnemonicLayoutTest, AltWithTheKeyOfALabelsCharacterReachesItsFieldAndTypesNothing)
{
    const MnemonicCase& c = GetParam();
    if (xtest::FindProgram("setxkbmap").empty())
        QUIRLO_SKIP_MISSING("setxkbmap is not installed (Debian x11-xkb-utils)");
    ASSERT_TRUE(m_x->RunClient({"setxkbmap", c.layout}));
    StartProgram();
    ASSERT_NE(Open(kFieldDialog), 0u);
    SetFocus(GetDlgItem(m_dialog, kUnlabelledField));
    Pump();

    ASSERT_TRUE(m_x->Xdotool({"key", c.keys}));
    EXPECT_TRUE(PumpUntil([&] { return FocusId() == c.field; })) << "the focus is on " << FocusId();
    PumpFor(std::chrono::milliseconds(200));
    for (int field : {kClearField, kUmlautField, kDigitField, kUnlabelledField})
        EXPECT_EQ(TextOf(GetDlgItem(m_dialog, field)), "") << "field " << field;
}

INSTANTIATE_TEST_SUITE_P(Layouts, MnemonicLayoutTest,
                         testing::Values(MnemonicCase{.layout = "us", .keys = "alt+l", .field = kClearField},
                                         MnemonicCase{.layout = "us", .keys = "alt+1", .field = kDigitField},
                                         MnemonicCase{.layout = "de", .keys = "alt+l", .field = kClearField},
                                         MnemonicCase{.layout = "de", .keys = "alt+udiaeresis", .field = kUmlautField},
                                         MnemonicCase{.layout = "de", .keys = "alt+1", .field = kDigitField},
                                         MnemonicCase{.layout = "fr", .keys = "alt+l", .field = kClearField},
                                         // The key of 1, which types "&" on a French keyboard.
                                         MnemonicCase{.layout = "fr", .keys = "alt+ampersand", .field = kDigitField},
                                         // No label's character: the focus stays, and nothing is typed.
                                         MnemonicCase{.layout = "us", .keys = "alt+i", .field = kUnlabelledField},
                                         MnemonicCase{
                                             .layout = "de", .keys = "alt+odiaeresis", .field = kUnlabelledField}),
                         [](const testing::TestParamInfo<MnemonicCase>& info) {
                             // gtest allows letters, digits and underscores in a name, so "us"
                             // with "alt+l" becomes us_alt_l. Layout and keys together keep the
                             // names distinct.
                             std::string name = std::string(info.param.layout) + "_" + info.param.keys;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

TEST_F(DesktopDialogTest, OnAGermanKeyboardTheUmlautKeysTypeUmlauts)
{
    if (xtest::FindProgram("setxkbmap").empty())
        QUIRLO_SKIP_MISSING("setxkbmap is not installed (Debian x11-xkb-utils)");
    ASSERT_TRUE(m_x->RunClient({"setxkbmap", "de"}));
    StartProgram();
    ASSERT_NE(Open(kFieldDialog), 0u);
    SetFocus(GetDlgItem(m_dialog, kUnlabelledField));
    Pump();
    ASSERT_TRUE(m_x->Xdotool({"key", "odiaeresis", "shift+udiaeresis", "ssharp"}));
    EXPECT_TRUE(PumpUntil([&] { return TextOf(GetDlgItem(m_dialog, kUnlabelledField)) == "öÜß"; }))
        << TextOf(GetDlgItem(m_dialog, kUnlabelledField));
    EXPECT_EQ(FocusId(), kUnlabelledField);
}

}  // namespace
