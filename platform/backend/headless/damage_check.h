// Checking USER's damage reports the way a desktop would live by them: a copy
// of every top-level's pixels that is updated only inside the rectangles
// presented. When that copy differs from the real pixels after a present,
// drawing wrote a pixel it did not report, and a desktop would show a stale
// one. For tests; the recordings always show the whole screen.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "platform/backend/backend.h"

namespace backend::headless {

class DamageCheck {
public:
    // A new top-level shows its pixels as they are when it is made.
    void Track(TopLevelId id, const PixelBuffer& pixels);
    void Forget(TopLevelId id);
    // Takes the damage of one present (client coordinates of the top-level)
    // and compares the copy with the pixels.
    void Present(TopLevelId id, std::span<const RECT> damage);

    // Empty while every present held every change; otherwise where the first
    // miss was seen.
    const std::string& FirstMiss() const { return m_firstMiss; }
    // Pixels inside the presented rectangles, summed over all presents.
    std::uint64_t PixelsPresented() const { return m_pixelsPresented; }
    int Presents() const { return m_presents; }

private:
    struct Shown {
        PixelBuffer pixels;
        std::vector<std::uint32_t> copy;
    };

    std::map<TopLevelId, Shown> m_shown;
    std::string m_firstMiss;
    std::uint64_t m_pixelsPresented = 0;
    int m_presents = 0;
};

}  // namespace backend::headless
