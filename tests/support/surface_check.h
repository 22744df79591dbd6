// Comparing a whole surface against what each pixel should hold.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <sstream>

#include "platform/gdi/surface.h"

namespace testing_dib {

// What pixel (x, y) of the surface must hold; nullopt for "untouched", which
// the check compares with `untouched`.
using PixelModel = std::function<std::optional<std::uint32_t>(int x, int y)>;

inline ::testing::AssertionResult SurfaceMatches(const Surface& surface, const PixelModel& model,
                                                 std::uint32_t untouched)
{
    std::ostringstream firstMismatches;
    int mismatches = 0;
    for (int y = 0; y < surface.height; ++y) {
        for (int x = 0; x < surface.width; ++x) {
            const std::uint32_t want = model(x, y).value_or(untouched);
            const std::uint32_t got = surface.At(x, y);
            if (want == got) continue;
            if (++mismatches <= 5)
                firstMismatches << " (" << x << "," << y << "): got 0x" << std::hex << got << " want 0x" << want
                                << std::dec;
        }
    }
    if (mismatches == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << mismatches << " pixels differ;" << firstMismatches.str();
}

}  // namespace testing_dib
