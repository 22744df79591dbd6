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
    int status = app->InitInstance() ? app->Run() : app->ExitInstance();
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
