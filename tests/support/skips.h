// Why a test cannot run here.
//
// A missing tool, package or display is something ./check installs, so on
// the continuous-integration machine (CI=true) such a test fails and names
// what is missing: a silent skip there would hide a missing install step.
// Elsewhere, say on a developer's machine without Xvfb, it skips. A reason
// that no install can cure (the kernel refuses a mount) always skips; ctest
// lists skipped tests at the end of the run.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace testing_support {

// The pieces of a reason, written one after the other.
template <typename... Pieces>
std::string Reason(const Pieces&... pieces)
{
    std::ostringstream text;
    (text << ... << pieces);
    return text.str();
}

// True when the CI variable is "true", as continuous-integration runners set it.
bool RunsUnderContinuousIntegration();

}  // namespace testing_support

// Both take the reason's pieces: QUIRLO_SKIP_MISSING("no display: ", why).
#define QUIRLO_SKIP_MISSING(...)                                                                         \
    do {                                                                                                 \
        const std::string quirloMissing = ::testing_support::Reason(__VA_ARGS__);                        \
        if (::testing_support::RunsUnderContinuousIntegration())                                         \
            GTEST_FAIL() << "missing, although ./check installs what the tests need: " << quirloMissing; \
        GTEST_SKIP() << quirloMissing;                                                                   \
    } while (false)

#define QUIRLO_SKIP_UNCURABLE(...) GTEST_SKIP() << ::testing_support::Reason(__VA_ARGS__)
