#include "tests/support/skips.h"

#include <cstdlib>
#include <cstring>

namespace testing_support {

bool RunsUnderContinuousIntegration()
{
    const char* value = std::getenv("CI");
    return value && std::strcmp(value, "true") == 0;
}

}  // namespace testing_support
