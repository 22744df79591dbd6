// Logical palettes: what they keep, what they refuse, and selecting them.
#include <gtest/gtest.h>

#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"
#include "tests/support/palette_entries.h"

using testing_support::PaletteEntriesOf;

namespace {

// A LOGPALETTE with n entries in a buffer of its real size.
std::vector<std::uint8_t> LogPalette(WORD version, WORD entries)
{
    // Four header bytes and four per entry: 256 entries take 1028 bytes.
    std::vector<std::uint8_t> bytes(4 + 4 * std::size_t{entries});
    // Both header words are stored low byte first, so version 0x300 becomes 0x00, 0x03.
    bytes[0] = static_cast<std::uint8_t>(version);
    bytes[1] = static_cast<std::uint8_t>(version >> 8);
    bytes[2] = static_cast<std::uint8_t>(entries);
    bytes[3] = static_cast<std::uint8_t>(entries >> 8);
    for (WORD i = 0; i < entries; ++i) {
        bytes[4 + 4 * i] = static_cast<std::uint8_t>(i);
        // Wraps at 8 bits: entry 86 gives 258, stored as 2.
        bytes[5 + 4 * i] = static_cast<std::uint8_t>(i * 3);
        bytes[6 + 4 * i] = static_cast<std::uint8_t>(255 - i);
        bytes[7 + 4 * i] = 0;
    }
    return bytes;
}

const LOGPALETTE* AsLogPalette(const std::vector<std::uint8_t>& bytes)
{
    // Only a view of the vector's bytes, so the vector must outlive the pointer. A temporary
    // passed within one call expression lasts until that call has returned.
    return reinterpret_cast<const LOGPALETTE*>(bytes.data());
}

TEST(Palette, KeepsItsEntriesInOrder)
{
    const auto bytes = LogPalette(0x300, 256);
    HPALETTE palette = CreatePalette(AsLogPalette(bytes));
    ASSERT_NE(palette, nullptr);
    const std::vector<PALETTEENTRY> entries = PaletteEntriesOf(palette);
    ASSERT_EQ(entries.size(), 256u);
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(entries[i].peRed, i);
        EXPECT_EQ(entries[i].peGreen, static_cast<BYTE>(i * 3));
        EXPECT_EQ(entries[i].peBlue, 255 - i);
        EXPECT_EQ(entries[i].peFlags, 0);
    }
    EXPECT_EQ(DeleteObject(palette), TRUE);
    // The stale handle must yield no entries.
    EXPECT_TRUE(PaletteEntriesOf(palette).empty());
}

TEST(Palette, RefusesMalformedLogicalPalettes)
{
    const std::size_t before = GdiObjectCount();
    EXPECT_EQ(CreatePalette(nullptr), nullptr);
    EXPECT_EQ(CreatePalette(AsLogPalette(LogPalette(0x300, 0))), nullptr);
    EXPECT_EQ(CreatePalette(AsLogPalette(LogPalette(0x200, 4))), nullptr);
    // A refused palette must not leave an object in the table.
    EXPECT_EQ(GdiObjectCount(), before);
}

TEST(Palette, SelectReturnsTheReplacedPaletteAndRealizeMapsNothing)
{
    Surface surface(4, 4);
    HDC dc = CreateSurfaceDC(surface);
    const auto bytes = LogPalette(0x300, 16);
    HPALETTE first = CreatePalette(AsLogPalette(bytes));
    // The same bytes give a second, separate object, so the handles tell which one a later call
    // replaced.
    HPALETTE second = CreatePalette(AsLogPalette(bytes));

    EXPECT_EQ(SelectPalette(dc, first, FALSE), nullptr);  // a new context has the default palette
    EXPECT_EQ(RealizePalette(dc), 0);
    EXPECT_EQ(SelectPalette(dc, second, TRUE), first);
    EXPECT_EQ(LookUpDC(dc)->palette, second);
    // Null is a valid choice here and returns the replaced handle.
    EXPECT_EQ(SelectPalette(dc, nullptr, TRUE), second);  // back to the default
    EXPECT_EQ(LookUpDC(dc)->palette, nullptr);

    // Not a palette: refused, and the selection stays.
    SelectPalette(dc, first, FALSE);
    HBRUSH brush = CreateSolidBrush(0);
    // Null also comes back when the default palette was replaced, so the result alone does not
    // prove a refusal; the context's palette is checked below.
    EXPECT_EQ(SelectPalette(dc, brush, FALSE), nullptr);
    DeleteObject(second);
    // A deleted palette is refused like a brush, and the first one stays selected.
    EXPECT_EQ(SelectPalette(dc, second, FALSE), nullptr);
    EXPECT_EQ(LookUpDC(dc)->palette, first);
    EXPECT_EQ(SelectPalette(nullptr, first, FALSE), nullptr);

    DeleteObject(brush);
    DeleteObject(first);
    DeleteSurfaceDC(dc);
}

}  // namespace
