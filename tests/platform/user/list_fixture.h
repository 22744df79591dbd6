// A list box or a drop-down list on a recording window of a headless screen,
// in the dialog font, and the notifications the window heard.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/user/dialog_internal.h"
#include "platform/user/list_controls.h"
#include "platform/user/listbox_internal.h"
#include "platform/user/window_record.h"
#include "tests/support/headless_session.h"

namespace testing_support {

// The id Make gives to every control, and the one Notifications looks for when it sorts out what
// the parent heard.
constexpr int kListId = 77;

class ListFixture : public ::testing::Test {
protected:
    // The classes have to be registered before Make can create a control. If the parent fails, the
    // test body is skipped but TearDown still runs, which is why it checks both handles.
    void SetUp() override
    {
        user::RegisterListControlClasses();
        m_font = user::CreateDialogFont(8, "MS Sans Serif");
        m_parent = CreateRecordingWindow(0, 0, 400, 300);
        ASSERT_NE(m_parent, nullptr);
    }
    void TearDown() override
    {
        // Destroying the parent takes its child controls with it, so the font is deleted only once
        // no control is left that was told to use it.
        if (m_parent) DestroyWindow(m_parent);
        if (m_font) DeleteObject(m_font);
    }

    HWND Make(LPCSTR className, DWORD style, int x, int y, int width, int height)
    {
        HWND control = CreateWindowEx(0, className, "", WS_CHILD | WS_VISIBLE | style, x, y, width, height, m_parent,
                                      reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(kListId)), nullptr, nullptr);
        EXPECT_NE(control, nullptr);
        // The font is set before the recording is cleared, so a test starts with only what it
        // causes itself.
        SendMessage(control, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), FALSE);
        ClearRecording();
        return control;
    }

    static void Add(HWND control, std::initializer_list<const char*> texts, UINT message = LB_ADDSTRING)
    {
        for (const char* text : texts)
            SendMessage(control, message, 0, reinterpret_cast<LPARAM>(text));
    }

    // The notification codes the parent heard from the control, in order.
    std::vector<WORD> Notifications() const
    {
        std::vector<WORD> codes;
        // WM_COMMAND packs the id into the low word and the code into the high word: LBN_SELCHANGE
        // (1) from control 77 arrives as 0x0001004D.
        for (const RecordedMessage& m : RecordedOf({WM_COMMAND}))
            if (m.hwnd == m_parent && LOWORD(static_cast<DWORD>(m.wParam)) == kListId)
                codes.push_back(HIWORD(static_cast<DWORD>(m.wParam)));
        return codes;
    }

    static void Key(HWND control, WPARAM key, UINT message = WM_KEYDOWN) { SendMessage(control, message, key, 1); }

    // Each coordinate keeps its low 16 bits, so a negative one survives as two's complement:
    // At(-1, 5) gives 0x0005FFFF.
    static LPARAM At(int x, int y) { return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)); }

    // The middle of an item, in the list box's client coordinates.
    static POINT ItemMiddle(HWND list, int index)
    {
        RECT rect{};
        SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&rect));
        return POINT{static_cast<std::int16_t>((rect.left + rect.right) / 2),
                     static_cast<std::int16_t>((rect.top + rect.bottom) / 2)};
    }

    static RECT WindowRect(HWND window)
    {
        const user::WindowRecord* record = user::LookUpWindow(window);
        return record ? record->rcWindow : RECT{0, 0, 0, 0};
    }

    // Being a member, the session is there before SetUp and outlasts TearDown, so window and font
    // live entirely within it.
    HeadlessSession m_session{ScreenOptions(640, 480, 10000)};
    HFONT m_font = nullptr;
    HWND m_parent = nullptr;
};

}  // namespace testing_support
