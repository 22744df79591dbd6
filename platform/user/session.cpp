// Starting and ending a session on a backend.
#include "platform/user/session.h"

#include "platform/user/internal.h"
#include "platform/user/window_record.h"

namespace user {

namespace {

void ForgetEverything()
{
    Queue() = QueueState{};
    ForgetTimers();
    ForgetInputState();
    ForgetActivation();
    ForgetCursorState();
}

}  // namespace

void StartSession(backend::Backend& backend, const ResourceTable& programResources)
{
    // Windows an earlier session left behind go without touching its backend.
    Queue().pBackend = nullptr;
    EndSession();
    ForgetEverything();
    Queue().pBackend = &backend;
    Queue().pProgramResources = &programResources;
}

void EndSession()
{
    // The top-most first, as a desktop closes them; each takes its children along.
    std::vector<HWND> tops = TopLevelWindows();
    for (auto it = tops.rbegin(); it != tops.rend(); ++it)
        DestroyWindow(*it);
    for (HWND window : AllWindows())
        DestroyWindow(window);
    ForgetEverything();
}

std::optional<int> BackendEndStatus()
{
    return Queue().endStatus;
}

Surface* WindowSurface(HWND window)
{
    WindowRecord* record = LookUpWindow(window);
    return record ? record->surface.get() : nullptr;
}

}  // namespace user
