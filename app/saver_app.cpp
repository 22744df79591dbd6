// CSaverApp: the command line chooses between running the saver and the configuration dialog.
#include "app/saver_app.h"

#include <cstdio>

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

CSaverApp::Mode CSaverApp::ModeFromCommandLine(LPCSTR lpCmdLine)
{
    LPCSTR line = lpCmdLine ? lpCmdLine : "";
    if (EqualsAny(line, {"/s", "-s", "s"})) return Mode::Run;
    if (EqualsAny(line, {"/c", "-c", "c"})) return Mode::ConfigureWithActiveParent;
    return Mode::ConfigureWithoutParent;
}

BOOL CSaverApp::InitInstance()
{
    switch (ModeFromCommandLine(m_lpCmdLine)) {
        case Mode::Run:
            return RunSaver();
        case Mode::ConfigureWithActiveParent:
            DoConfigure(CWnd::FromHandle(GetActiveWindow()));
            break;
        case Mode::ConfigureWithoutParent:
            DoConfigure(nullptr);
            break;
    }
    return FALSE;
}

BOOL CSaverApp::RunSaver()
{
    CSaverWnd* pWnd = new CSaverWnd;
    if (!pWnd->Create()) {
        // The object deleted itself; without a window the loop would wait for ever.
        std::fprintf(stderr, "quirlo: the saver window cannot be created\n");
        PostQuitMessage(1);
        return TRUE;
    }
    m_pMainWnd = pWnd;
    return TRUE;
}
