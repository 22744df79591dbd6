// CSaverApp: the command line chooses between running the saver and the configuration dialog.
#include "app/saver_app.h"

#include <cstdio>
#include <string>

#include "app/hack_command_line.h"
#include "platform/kernel/kernel.h"
#include "saver/saver_wnd.h"

namespace {

bool EqualsAny(LPCSTR text, std::initializer_list<LPCSTR> switches)
{
    for (LPCSTR candidate : switches)
        if (lstrcmp(text, candidate) == 0) return true;
    return false;
}

}  // namespace

CSaverApp::Mode CSaverApp::ModeFromLaunch(Launch launch, LPCSTR lpCmdLine)
{
    if (launch == Launch::SaverRun) return Mode::Run;
    if (launch == Launch::Hack) return Mode::Hack;
    if (EqualsAny(lpCmdLine ? lpCmdLine : "", {"/c", "-c", "c"})) return Mode::ConfigureWithActiveParent;
    return Mode::ConfigureWithoutParent;
}

BOOL CSaverApp::InitInstance()
{
    switch (ModeFromLaunch(m_launch, m_lpCmdLine)) {
        case Mode::Run:
            return RunSaver(SettingOverrides{});
        case Mode::Hack:
            return RunHack();
        case Mode::ConfigureWithActiveParent:
            DoConfigure(CWnd::FromHandle(GetActiveWindow()));
            break;
        case Mode::ConfigureWithoutParent:
            DoConfigure(nullptr);
            break;
    }
    return FALSE;
}

BOOL CSaverApp::RunHack()
{
    SettingOverrides overrides;
    std::string error;
    if (!ParseHackCommandLine(m_lpCmdLine, &overrides, &error)) {
        std::fprintf(stderr, "quirlo: %s\n", error.c_str());
        // TRUE lets the message loop start and find this quit message, which carries 2 as the exit
        // code; a window that cannot be created gives 1.
        PostQuitMessage(2);
        return TRUE;
    }
    return RunSaver(overrides);
}

BOOL CSaverApp::RunSaver(const SettingOverrides& overrides)
{
    CSaverWnd* pWnd = new CSaverWnd(overrides);
    if (!pWnd->Create()) {
        // The object deleted itself; without a window the loop would wait for ever.
        std::fprintf(stderr, "quirlo: the saver window cannot be created\n");
        PostQuitMessage(1);
        return TRUE;
    }
    // Set only once Create has succeeded, so m_pMainWnd never points to the object a failed Create
    // deleted.
    m_pMainWnd = pWnd;
    return TRUE;
}
