// The sessions of the program's tests run on the program's own resources.
#include "res/program_resources.h"
#include "tests/support/headless_session.h"

namespace testing_support {

const ResourceTable& SessionResources()
{
    return ProgramResources();
}

}  // namespace testing_support
