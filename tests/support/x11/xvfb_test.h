// A test on a virtual X display of its own. SetUp starts the display and
// looks for the programs the test drives it with; when either is missing the
// test is skipped as skips.h says (failed under CI). A test's own SetUp calls
// this one first and stops when it skipped or failed.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/support/x11/xvfb_session.h"

namespace xtest {

struct RequiredProgram {
    const char* name;
    const char* package;  // the Debian package that brings it
};

class XvfbTest : public testing::Test {
protected:
    XvfbTest(int width, int height, std::vector<RequiredProgram> programs = {}, int depth = 24);

    void SetUp() override;

    std::unique_ptr<XvfbSession> m_x;

private:
    int m_width;
    int m_height;
    int m_depth;
    std::vector<RequiredProgram> m_programs;
};

}  // namespace xtest
