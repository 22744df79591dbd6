// Starting and ending a session on a backend. The session's state lives in
// one object from StartSession to EndSession; outside a session an empty one
// stands in, so a call made before the start or after the end finds no
// windows, no backend and no resources instead of what an earlier session left.
#include "platform/user/session.h"

#include <memory>

#include "platform/gdi/session.h"
#include "platform/user/session_state.h"

namespace user {

namespace {

std::unique_ptr<Session>& Current()
{
    static std::unique_ptr<Session> session = std::make_unique<Session>();
    return session;
}

}  // namespace

Session& CurrentSession()
{
    return *Current();
}

void StartSession(backend::Backend& backend, const ResourceTable& programResources)
{
    // Windows an earlier session left behind go without touching its backend.
    Queue().pBackend = nullptr;
    EndSession();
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
    Current() = std::make_unique<Session>();
    // What the windows drew with goes with them.
    gdi::DropState();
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
