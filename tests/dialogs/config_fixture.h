// The configuration dialog on a headless screen, filled as the program fills
// it from the default options, with probes armed when it opens.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "dialogs/config_dlg.h"
#include "platform/afx/winapp.h"
#include "tests/dialogs/dialog_probe.h"
#include "tests/support/headless_session.h"
#include "tests/support/temp_dir.h"

namespace testing_support {

// A virtual screen the dialogs fit on, and a time limit that ends a run
// whose dialog never closes instead of letting it hang.
inline backend::headless::HeadlessOptions DialogScreen()
{
    return ScreenOptions(800, 720, 20000);
}

class CProbedConfigDlg : public CConfigDlg {
public:
    explicit CProbedConfigDlg(HeadlessSession& session) : CConfigDlg(nullptr), m_session(session)
    {
        m_nSpeedX = 20;
        m_nSpeedY = 10;
        m_nFramesPerSecond = 16;
        m_strPicture[SE] = "QRLO2_SE.BMP";
        m_strPicture[NE] = "QRLO2_NE.BMP";
        m_strPicture[NW] = "QRLO2_NW.BMP";
        m_strPicture[SW] = "QRLO2_SW.BMP";
    }

    BOOL OnInitDialog() override
    {
        BOOL bFocusFirst = CConfigDlg::OnInitDialog();
        Probes::Arm(m_hWnd, m_session.Screen().Now());
        return bFocusFirst;
    }

private:
    HeadlessSession& m_session;
};

class ConfigDialogFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        Probes::Clear();
        m_app.SetCurrentHandles();
    }
    void TearDown() override { Probes::Clear(); }

    // Runs the dialog with the script; returns what DoModal returned.
    int Run(const std::string& script)
    {
        m_session.Script(script);
        return m_dlg.DoModal();
    }

    HWND Control(int nIDC) const { return GetDlgItem(m_dlg.m_hWnd, nIDC); }

    TempDir m_dir;
    ScopedEnv m_config{"XDG_CONFIG_HOME", m_dir.path()};
    CWinApp m_app;
    HeadlessSession m_session{DialogScreen()};
    CProbedConfigDlg m_dlg{m_session};
};

// Script lines that give a field new text: Alt with the mnemonic of its
// label moves the focus there, End and Backspace empty it (up to 16
// characters, enough for every text the tests start from), and the text is
// typed. The script trims what it types, so blanks at either end are typed
// between two x's that are then removed again.
class ScriptWriter {
public:
    explicit ScriptWriter(int startMs = 100, int stepMs = 10) : m_nTime(startMs), m_nStep(stepMs) {}

    ScriptWriter& Line(const std::string& event)
    {
        m_text += std::to_string(m_nTime) + " " + event + "\n";
        m_nTime += m_nStep;
        return *this;
    }
    ScriptWriter& At(int ms, const std::string& event)
    {
        m_nTime = ms;
        return Line(event);
    }
    ScriptWriter& Replace(char mnemonic, const std::string& text)
    {
        Line(std::string("key alt+") + mnemonic).Line("key END");
        for (int i = 0; i < 16; ++i)
            Line("key BACK");
        bool padded = !text.empty() && (text.front() == ' ' || text.back() == ' ');
        if (!padded) return text.empty() ? *this : Line("text " + text);
        return Line("text x" + text + "x").Line("key BACK").Line("key HOME").Line("key DELETE");
    }
    const std::string& Text() const { return m_text; }

private:
    std::string m_text;
    int m_nTime;
    int m_nStep;
};

}  // namespace testing_support
