// The sessions of the platform's tests run on the fixture script's tables.
#include "tests/support/headless_session.h"

const ResourceTable& UserFixtureResources();

namespace testing_support {

const ResourceTable& SessionResources()
{
    return UserFixtureResources();
}

}  // namespace testing_support
