// The framework's entry: the application object run in a USER session on the
// backend the command line names.
#include "platform/afx/app_main.h"

#include <cstdio>
#include <string>

#include "platform/afx/app_run.h"
#include "platform/afx/winapp.h"
#include "platform/afx/wnd.h"
#include "platform/user/entry.h"
#include "platform/user/session.h"

namespace {

void Complain(const std::string& message)
{
    std::fprintf(stderr, "quirlo: %s\n", message.c_str());
}

// A program whose InitInstance did all its work (configuration mode) ends
// with ExitInstance's status, unless the backend ended it meanwhile, for
// instance because a headless run's time ran out during a dialog.
int ExitWithoutLoop(CWinApp* app)
{
    int status = app->ExitInstance();
    return user::BackendEndStatus().value_or(status);
}

}  // namespace

int AfxRunApplication(backend::Backend& backend, const ResourceTable& resources, LPCSTR lpCmdLine)
{
    CWinApp* app = AfxGetApp();
    if (!app) {
        Complain("there is no application object");
        return 1;
    }
    user::StartSession(backend, resources);
    app->m_hInstance = AfxGetInstanceHandle();
    app->m_lpCmdLine = lpCmdLine ? lpCmdLine : "";
    app->m_msgCur = MSG{};
    app->SetCurrentHandles();
    int status = app->InitInstance() ? app->Run() : ExitWithoutLoop(app);
    user::EndSession();
    CWnd::DeleteTempMap();
    return status;
}

int AfxWinMain(int argc, char** argv, const ResourceTable& resources)
{
    return user::RunOnPlatform(argc, argv, [&resources](backend::Backend& backend, LPCSTR commandLine) {
        return AfxRunApplication(backend, resources, commandLine);
    });
}
