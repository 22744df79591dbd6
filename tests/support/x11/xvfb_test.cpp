// Starting a test's virtual display.
#include "tests/support/x11/xvfb_test.h"

#include <string>
#include <utility>

#include "tests/support/skips.h"

namespace xtest {

XvfbTest::XvfbTest(int width, int height, std::vector<RequiredProgram> programs, int depth)
    : m_width(width), m_height(height), m_depth(depth), m_programs(std::move(programs))
{
}

void XvfbTest::SetUp()
{
    for (const RequiredProgram& program : m_programs)
        if (FindProgram(program.name).empty())
            QUIRLO_SKIP_MISSING(program.name, " is not installed (Debian package ", program.package, ")");
    std::string why;
    m_x = XvfbSession::Start(m_width, m_height, &why, m_depth);
    if (!m_x) QUIRLO_SKIP_MISSING("no virtual X display here: ", why);
}

}  // namespace xtest
