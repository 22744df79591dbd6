#include "platform/afx/app_main.h"

#include <cstdio>
#include <string>

#include "platform/afx/app_run.h"
#include "platform/afx/winapp.h"
#include "platform/afx/wnd.h"
#include "platform/backend/options.h"
#include "platform/user/session.h"

namespace {

constexpr int kBadOptionStatus = 2;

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

int AfxRunApplication(backend::Backend& backend, LPCSTR lpCmdLine)
{
    CWinApp* app = AfxGetApp();
    if (!app) {
        Complain("there is no application object");
        return 1;
    }
    user::StartSession(backend);
    app->m_hInstance = AfxGetInstanceHandle();
    app->m_lpCmdLine = lpCmdLine ? lpCmdLine : "";
    app->m_msgCur = MSG{};
    app->SetCurrentHandles();
    int status = app->InitInstance() ? app->Run() : ExitWithoutLoop(app);
    user::EndSession();
    CWnd::DeleteTempMap();
    return status;
}

int AfxWinMain(int argc, char** argv)
{
    backend::PlatformOptions options;
    int firstArgument = 1;
    std::string error;
    if (!backend::ParsePlatformOptions(argc, argv, &options, &firstArgument, &error)) {
        Complain(error);
        return kBadOptionStatus;
    }
    int status = 1;
    std::unique_ptr<backend::Backend> backend = backend::OpenBackend(options, &error, &status);
    if (!backend) {
        Complain(error);
        return status;
    }
    std::string commandLine = backend::JoinArguments(argc - firstArgument, argv + firstArgument);
    return AfxRunApplication(*backend, commandLine.c_str());
}
