// A large surface holds memory for what is drawn on it, not for its size:
// black that was never drawn over and pages a black fill leaves all black
// are not resident, and the pixels read as they were drawn all along.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"

namespace {

// How many of the surface's pages hold memory of their own, as the system
// counts the program's resident memory (a page that reads as zero holds
// none). The surface's mapping is its own (pixel_store.cpp marks it, so the
// system joins it with no other).
std::size_t ResidentPages(const Surface& surface)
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

void Fill(HDC dc, RECT rect, COLORREF color)
{
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

TEST(PixelStore, BlackCostsNoMemoryAndComesBackWhenDrawnOver)
{
    // 4000 x 1000 pixels: 16 MB, a row of 16000 bytes almost four pages.
    Surface surface(4000, 1000);
    HDC dc = CreateSurfaceDC(surface);
    EXPECT_LT(ResidentPages(surface), 4u) << "a new surface is the system's zero pages";
    EXPECT_EQ(surface.At(3999, 999), 0u);

    Fill(dc, RECT{0, 0, 4000, 1000}, RGB(0, 0, 0));
    EXPECT_LT(ResidentPages(surface), 4u) << "erasing black over black writes nothing";

    Fill(dc, RECT{100, 100, 200, 300}, RGB(255, 255, 255));
    const std::size_t drawn = ResidentPages(surface);
    EXPECT_GE(drawn, 200u) << "each of the 200 rows drawn holds a page";
    EXPECT_EQ(surface.At(150, 200), 0xFFFFFFu);

    // A black strip over the left half keeps the pages the rest still inks.
    Fill(dc, RECT{100, 100, 150, 300}, RGB(0, 0, 0));
    EXPECT_EQ(surface.At(120, 200), 0u);
    EXPECT_EQ(surface.At(170, 200), 0xFFFFFFu) << "the other half stays";
    EXPECT_GE(ResidentPages(surface), 200u);

    // The rest made black: the pages go back, and read black.
    Fill(dc, RECT{150, 100, 200, 300}, RGB(0, 0, 0));
    EXPECT_LT(ResidentPages(surface), 4u) << "pages left all black are given back";
    EXPECT_EQ(surface.At(170, 200), 0u);
    EXPECT_EQ(surface.At(100, 100), 0u);

    // Drawn again after: the page is there to hold it.
    Fill(dc, RECT{10, 10, 11, 11}, RGB(1, 2, 3));
    EXPECT_EQ(surface.At(10, 10), PixelRgb(1, 2, 3));
    DeleteSurfaceDC(dc);
}

TEST(PixelStore, ASmallSurfaceAndAnotherColourStayAsDrawn)
{
    Surface small(10, 10, 0x00ABCDEF);
    EXPECT_EQ(small.At(9, 9), 0x00ABCDEFu) << "a surface made in a colour has it";
    HDC dc = CreateSurfaceDC(small);
    Fill(dc, RECT{0, 0, 10, 5}, RGB(0, 0, 0));
    EXPECT_EQ(small.At(3, 3), 0u);
    EXPECT_EQ(small.At(3, 7), 0x00ABCDEFu);
    DeleteSurfaceDC(dc);

    Surface moved = std::move(small);
    EXPECT_EQ(moved.At(3, 7), 0x00ABCDEFu);
    Surface copied = moved;
    EXPECT_EQ(copied.At(3, 3), 0u);
    EXPECT_EQ(copied.At(3, 7), 0x00ABCDEFu);
}

}  // namespace
