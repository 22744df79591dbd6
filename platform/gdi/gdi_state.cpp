// GDI's state from one session to its end.
#include "platform/gdi/gdi_state.h"

#include "platform/gdi/session.h"

namespace gdi {

namespace {

std::unique_ptr<GdiState>& Current()
{
    static std::unique_ptr<GdiState> state = std::make_unique<GdiState>();
    return state;
}

}  // namespace

GdiState& CurrentState()
{
    return *Current();
}

void DropState()
{
    // The old state goes after the new one is in force: an object's
    // destructor that looks at GDI finds the fresh, empty tables.
    Current() = std::make_unique<GdiState>(Current()->objects.Era() + 1);
}

}  // namespace gdi
