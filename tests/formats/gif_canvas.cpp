// Loading a GIF in the tests and reading its canvas by picture coordinates.
#include "tests/formats/gif_canvas.h"

#include <gtest/gtest.h>

#include <cstring>

#include "formats/gif_reader.h"
#include "platform/kernel/kernel.h"
#include "tests/support/temp_dir.h"

namespace gif_test {

// Bytes from one stored row to the next, padding included: 37 pixels at 8 bits take 40.
std::uint32_t Canvas::stride() const
{
    return static_cast<std::uint32_t>(DibRowStride(static_cast<std::uint32_t>(header.biWidth), header.biBitCount));
}

int Canvas::Pixel(int x, int y) const
{
    // Flips y because the bottom row is stored first: with height 3, picture row 0 is stored row
    // 2. Neither x nor y is checked, so both must lie inside the canvas.
    const std::uint8_t* row = rows.data() + static_cast<std::size_t>(height() - 1 - y) * stride();
    switch (header.biBitCount) {
        case 8:
            return row[x];
        case 4:
            // The left pixel of a pair sits in the high half of the byte, so x = 5 reads the low
            // half of row[2].
            return (x % 2 == 0) ? row[x / 2] >> 4 : row[x / 2] & 0x0F;
        case 1:
            // The leftmost pixel is bit 7: x = 10 reads row[1] shifted right by 5.
            return (row[x / 8] >> (7 - x % 8)) & 1;
        default:
            return -1;
    }
}

Rgb Canvas::Color(int x, int y) const
{
    // Needs a depth of 1, 4 or 8 bits, since the -1 that Pixel gives for others is no index.
    const RGBQUAD& quad = colors[static_cast<std::size_t>(Pixel(x, y))];
    return Rgb{quad.rgbRed, quad.rgbGreen, quad.rgbBlue};
}

std::vector<int> Canvas::Row(int y) const
{
    std::vector<int> row;
    for (int x = 0; x < width(); ++x)
        row.push_back(Pixel(x, y));
    return row;
}

std::optional<Canvas> LoadGifPath(const std::string& path)
{
    const DWORD blocksBefore = GlobalBlockCount();
    HGLOBAL block = LoadGifFile(path.c_str());
    if (!block) {
        EXPECT_EQ(GlobalBlockCount(), blocksBefore) << "a refused file left a block behind";
        return std::nullopt;
    }
    EXPECT_EQ(GlobalBlockCount(), blocksBefore + 1) << "the loader left a block behind";
    EXPECT_EQ(GlobalLockCount(block), 0) << "the canvas came back locked";
    Canvas canvas;
    canvas.blockSize = GlobalSize(block);
    const std::uint8_t* bytes = static_cast<const std::uint8_t*>(GlobalLock(block));
    std::memcpy(&canvas.header, bytes, sizeof canvas.header);
    // Copies 256 entries at any depth. On a 1-bit canvas the rows start at byte 48, so entries
    // from 2 on hold row bytes, not colors.
    canvas.colors.resize(256);
    std::memcpy(canvas.colors.data(), bytes + sizeof canvas.header, 256 * sizeof(RGBQUAD));
    const std::size_t rowsAt = sizeof canvas.header + 4 * canvas.header.biClrUsed;
    const std::size_t rowBytes = static_cast<std::size_t>(canvas.stride()) * canvas.header.biHeight;
    // Checked before copying, so a block that is too small fails the test without being read past
    // its end.
    if (rowsAt + rowBytes <= canvas.blockSize)
        canvas.rows.assign(bytes + rowsAt, bytes + rowsAt + rowBytes);
    else
        ADD_FAILURE() << "the rows do not fit the block";
    // Everything needed has been copied by now, so the Canvas stays valid after the block is
    // freed.
    GlobalUnlock(block);
    GlobalFree(block);
    return canvas;
}

std::optional<Canvas> LoadGifBytes(const Bytes& bytes)
{
    testing_support::TempDir folder;
    const std::string path = folder / "picture.gif";
    testing_support::WriteFile(path, bytes);
    return LoadGifPath(path);
}

}  // namespace gif_test
