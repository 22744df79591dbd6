// A USER session: the backend the windows are shown on and the resources of
// the program's module, from the entry code (or a test) attaching them to the
// end of the program. Not for the application.
#pragma once

#include <optional>

#include "platform/gdi/surface.h"
#include "platform/user/resource_types.h"
#include "platform/win16.h"

namespace backend {
class Backend;
}

namespace user {

// Starts with an empty queue, no windows, no timers and the cursor shown. The
// program's instance handle names `programResources` until the session ends;
// both must outlive it.
void StartSession(backend::Backend& backend, const ResourceTable& programResources);
// Destroys the windows that are left (they get their last messages), then
// forgets the queue, the timers and the backend.
void EndSession();

// The exit status the backend ended the program with, if it did.
std::optional<int> BackendEndStatus();

// The pixels of a top-level window's client area; null for any other window.
Surface* WindowSurface(HWND window);

}  // namespace user
