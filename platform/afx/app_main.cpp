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

int AfxRunApplication(backend::Backend& backend, const ResourceTable& resources, const user::ProgramLaunch& launch)
{
    CWinApp* app = AfxGetApp();
    if (!app) {
        Complain("there is no application object");
        return 1;
    }
    user::StartSession(backend, resources);
    app->m_hInstance = AfxGetInstanceHandle();
    app->m_lpCmdLine = launch.commandLine.c_str();
    app->m_launch = launch.launch;
    app->m_msgCur = MSG{};
    app->SetCurrentHandles();
    int status = app->InitInstance() ? app->Run() : ExitWithoutLoop(app);
    user::EndSession();
    CWnd::DeleteTempMap();
    app->m_lpCmdLine = "";  // the launch's text ends with the call
    return status;
}

int AfxRunApplication(backend::Backend& backend, const ResourceTable& resources, LPCSTR lpArguments)
{
    user::ProgramLaunch launch;
    std::string error;
    if (!user::ReadProgramLaunch(lpArguments, &launch, &error)) {
        Complain(error);
        return 2;
    }
    return AfxRunApplication(backend, resources, launch);
}

int AfxWinMain(int argc, char** argv, const ResourceTable& resources)
{
    return user::RunOnPlatform(argc, argv, [&resources](backend::Backend& backend, const user::ProgramLaunch& launch) {
        return AfxRunApplication(backend, resources, launch);
    });
}
