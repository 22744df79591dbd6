// A saver window on a headless screen, with its settings from a private
// profile in a folder of the test's own and its pictures built in the test.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "platform/user/session.h"
#include "saver/saver_wnd.h"
#include "tests/saver/bmp_fixture.h"
#include "tests/support/headless_session.h"
#include "tests/support/temp_dir.h"

namespace testing_support {

class SaverFixture : public ::testing::Test {
protected:
    static constexpr std::uint32_t kBlack = 0x000000;
    static constexpr std::uint32_t kWhite = 0xFFFFFF;
    static constexpr std::uint32_t kRed = 0xFF0000;
    static constexpr std::uint32_t kGreen = 0x00FF00;
    static constexpr std::uint32_t kBlue = 0x0000FF;
    static constexpr std::uint32_t kYellow = 0xFFFF00;

    // Each test runs in a process of its own (see process_per_test_main.cpp),
    // so it starts, as a run of the saver does, with no mouse seen yet.
    void SetUp() override
    {
        m_app.SetCurrentHandles();
        Restart(ScreenOptions(640, 480, 1000));
    }

    // A new session on a screen with these options (the old one's windows go).
    void Restart(backend::headless::HeadlessOptions options)
    {
        m_session.reset();
        m_session.emplace(std::move(options));
    }

    HeadlessSession& Session() { return *m_session; }

    // Writes one option of the saver's section before the window reads them.
    void SetOption(LPCSTR key, LPCSTR value) { m_app.WriteProfileString("Quirlo2", key, value); }

    // The window made and shown (its first paint still waiting); null when
    // it could not be made. `configure` may change the state the constructor
    // read before the window exists.
    CSaverWnd* MakeSaver(const std::function<void(CSaverWnd&)>& configure = {})
    {
        auto* wnd = new CSaverWnd;
        if (configure) configure(*wnd);
        if (!wnd->Create()) return nullptr;
        m_app.m_pMainWnd = wnd;
        m_pWnd = wnd;
        return wnd;
    }

    std::string Picture(const std::string& name) const { return m_dir / name; }

    Surface& Pixels() { return *user::WindowSurface(m_pWnd->m_hWnd); }
    void FillScreen(std::uint32_t color) { std::fill(Pixels().pixels.begin(), Pixels().pixels.end(), color); }

    // A paint of the whole window without erasing, as a tick asks for it.
    void Paint()
    {
        ::InvalidateRect(m_pWnd->m_hWnd, nullptr, FALSE);
        ::UpdateWindow(m_pWnd->m_hWnd);
    }
    // The first paint of a new window: erase and picture.
    void FirstPaint() { ::UpdateWindow(m_pWnd->m_hWnd); }
    void Tick() { ::SendMessage(m_pWnd->m_hWnd, WM_TIMER, 0, 0); }
    int RunLoop() { return m_app.Run(); }

    TempDir m_dir;
    ScopedEnv m_config{"XDG_CONFIG_HOME", m_dir.path()};
    CWinApp m_app;
    std::optional<HeadlessSession> m_session;
    CSaverWnd* m_pWnd = nullptr;  // deleted by itself when its window goes
};

}  // namespace testing_support
