// The pages of a pixel block the program never touched, and a black fill
// that leaves them so and notes only the rows it changed.
#include "platform/gdi/untouched_pages.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include "platform/gdi/gdi.h"
#include "platform/gdi/pixel_store.h"
#include "platform/gdi/surface.h"

namespace {

const std::size_t kPage = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
const std::size_t kPages = gdi::kPagedPixelBytes / kPage;

// A block of pixel pages straight from the system, as a large surface has.
struct Block {
    Block() : bytes(gdi::kPagedPixelBytes), base(static_cast<unsigned char*>(gdi::AllocateZeroedPixels(bytes))) {}
    ~Block() { gdi::FreePixels(base, bytes); }
    unsigned char* Page(std::size_t n) const { return base + n * kPage; }
    std::size_t bytes;
    unsigned char* base;
};

TEST(UntouchedPages, TellsWrittenReadAndGivenBackPagesApart)
{
    Block block;
    ASSERT_NE(block.base, nullptr);
    block.Page(3)[10] = 1;                                // written
    EXPECT_EQ(*static_cast<volatile unsigned char*>(block.Page(5)), 0);  // read: the zero page is mapped
    block.Page(7)[0] = 1;
    madvise(block.Page(7), kPage, MADV_DONTNEED);  // given back: zero again, untouched

    const gdi::UntouchedPages pages(block.base, block.base + block.bytes);
    struct Case {
        std::size_t firstPage, endPage;
        bool untouched;
    };
    for (const Case& c : {Case{0, 3, true}, Case{3, 4, false}, Case{2, 4, false}, Case{4, 5, true},
                          Case{5, 6, false}, Case{6, 8, true}, Case{8, kPages, true}, Case{0, kPages, false}}) {
        EXPECT_EQ(pages.Holds(block.Page(c.firstPage), block.Page(c.endPage)), c.untouched)
            << "pages " << c.firstPage << " to " << c.endPage;
    }
    // A span inside one page, and one that reaches into the next.
    EXPECT_TRUE(pages.Holds(block.Page(1) + 100, block.Page(1) + 200));
    EXPECT_FALSE(pages.Holds(block.Page(2) + 100, block.Page(3) + 1));
}

TEST(UntouchedPages, WhatWasNotAskedAboutCountsAsTouched)
{
    Block block;
    const gdi::UntouchedPages pages(block.Page(10), block.Page(20));
    EXPECT_TRUE(pages.Holds(block.Page(10), block.Page(20)));
    EXPECT_FALSE(pages.Holds(block.Page(9), block.Page(11)));
    EXPECT_FALSE(pages.Holds(block.Page(19), block.Page(21)));
    EXPECT_FALSE(pages.Holds(block.Page(12), block.Page(12))) << "an empty span";
    EXPECT_FALSE(gdi::UntouchedPages().Holds(block.Page(0), block.Page(1)));
}

// The rows noted as written by one fill through a fresh context.
std::vector<RECT> WrittenByFill(Surface& surface, RECT rect, COLORREF color)
{
    HDC dc = CreateSurfaceDC(surface);
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &rect, brush);
    std::vector<RECT> written = LookUpDC(dc)->written;
    DeleteObject(brush);
    DeleteSurfaceDC(dc);
    return written;
}

bool AllUntouched(const Surface& surface)
{
    const std::uint32_t* first = surface.pixels.data();
    return gdi::UntouchedPages(first, first + surface.pixels.size()).Holds(first, first + surface.pixels.size());
}

TEST(FillRectOnBlack, ErasingAScreenNobodyDrewOnLooksAtNoPageAndSendsNothing)
{
    Surface screen(1920, 1080);
    ASSERT_TRUE(AllUntouched(screen));
    EXPECT_TRUE(WrittenByFill(screen, RECT{0, 0, 1920, 1080}, RGB(0, 0, 0)).empty());
    EXPECT_TRUE(AllUntouched(screen)) << "no page was read, so none is mapped";
    EXPECT_EQ(screen.At(1919, 1079), 0u);
}

TEST(FillRectOnBlack, NotesOnlyTheRowsThatChanged)
{
    struct Case {
        const char* what;
        RECT inked;  // drawn white first; empty for none
        RECT fill;
        COLORREF color;
        std::vector<RECT> written;
    };
    const Case cases[] = {
        {"black over a picture notes the picture's rows, the fill's width", {300, 200, 400, 260},
         {0, 0, 1920, 1080}, RGB(0, 0, 0), {RECT{0, 200, 1920, 260}}},
        {"a picture on the fill's first and last rows", {0, 0, 10, 1}, {0, 0, 1920, 1080}, RGB(0, 0, 0),
         {RECT{0, 0, 1920, 1}}},
        {"black beside the picture changes nothing", {300, 200, 400, 260}, {500, 0, 1920, 1080}, RGB(0, 0, 0), {}},
        {"a small black strip over the picture", {300, 200, 400, 260}, {290, 250, 320, 270}, RGB(0, 0, 0),
         {RECT{290, 250, 320, 260}}},
        {"a colour over black changes every row", {}, {10, 20, 1900, 1000}, RGB(1, 0, 0),
         {RECT{10, 20, 1900, 1000}}},
    };
    for (const Case& c : cases) {
        Surface screen(1920, 1080);
        if (c.inked.right > c.inked.left) WrittenByFill(screen, c.inked, RGB(255, 255, 255));
        const std::vector<RECT> written = WrittenByFill(screen, c.fill, c.color);
        ASSERT_EQ(written.size(), c.written.size()) << c.what;
        for (std::size_t i = 0; i < written.size(); ++i) {
            EXPECT_EQ(written[i].left, c.written[i].left) << c.what;
            EXPECT_EQ(written[i].top, c.written[i].top) << c.what;
            EXPECT_EQ(written[i].right, c.written[i].right) << c.what;
            EXPECT_EQ(written[i].bottom, c.written[i].bottom) << c.what;
        }
        const std::uint32_t expected = c.color == RGB(0, 0, 0) ? 0u : PixelFromColorRef(c.color);
        EXPECT_EQ(screen.At(c.fill.left, c.fill.top), expected) << c.what;
        EXPECT_EQ(screen.At(c.fill.right - 1, c.fill.bottom - 1), expected) << c.what;
    }
}

TEST(FillRectOnBlack, InkOnAPageTouchedBeforeIsFoundAndNoted)
{
    // A page that was only read is mapped and looked at; being all black it
    // is not written. Ink put straight into the pixels is found and erased.
    Surface screen(1920, 1080);
    EXPECT_EQ(*static_cast<volatile std::uint32_t*>(screen.Row(500) + 7), 0u);
    screen.Row(600)[7] = 0x00FF00;
    const std::vector<RECT> written = WrittenByFill(screen, RECT{0, 0, 1920, 1080}, RGB(0, 0, 0));
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].top, 600);
    EXPECT_EQ(written[0].bottom, 601);
    EXPECT_EQ(screen.At(7, 600), 0u);
}

}  // namespace
