// How many of a surface's pages hold memory of their own, as the system
// counts the program's resident memory (a page that reads as zero holds
// none). A large surface's mapping is its own (pixel_store.cpp marks it, so
// the system joins it with no other).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/gdi/surface.h"

namespace testing_support {

inline std::size_t ResidentPages(const Surface& surface)
{
    const auto address = reinterpret_cast<std::uintptr_t>(surface.pixels.data());
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t ownPages = (surface.pixels.size() * sizeof(std::uint32_t) + page - 1) / page;
    std::ifstream maps("/proc/self/smaps");
    bool inside = false;
    for (std::string line; std::getline(maps, line);) {
        std::uintptr_t start = 0, end = 0;
        char dash = 0;
        std::istringstream range(line);
        if (range >> std::hex >> start >> dash >> end && dash == '-') {
            inside = start <= address && address < end;
            if (inside) {
                EXPECT_EQ((end - start) / page, ownPages) << "the mapping is the surface's alone";
            }
            continue;
        }
        if (inside && line.rfind("Rss:", 0) == 0) return std::stoul(line.substr(4)) * 1024 / page;
    }
    return SIZE_MAX;
}

}  // namespace testing_support
