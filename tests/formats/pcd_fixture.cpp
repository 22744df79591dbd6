// Photo CD image packs built in the tests, and the pixels the reader must make of them.
#include "tests/formats/pcd_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/kernel/kernel.h"

namespace pcd_test {

// Builds Photo CD files in memory and works out the picture each must show. MakePcdFile places a
// StoredImage's samples at the offsets LayoutOf gives, and ExpectedPcdPicture reads them back from
// the bytes by the same layout, passing each pixel through ExpectedPcdColor. TakePcdDib brings a
// loaded block into the same form, red first and top row first, so the two pictures can be
// compared byte by byte. The layout is therefore shared by builder and expectation, and a change
// to it moves both.
PcdLayout LayoutOf(int resolution)
{
    switch (resolution) {
        case 0:
            return {192, 128, 8192};
        case 1:
            return {384, 256, 47104};
        default:
            return {768, 512, 196608};
    }
}

StoredImage StoredImage::Uniform(int resolution, std::uint8_t y, std::uint8_t u, std::uint8_t v)
{
    PcdLayout layout = LayoutOf(resolution);
    // Chroma is halved in both directions: 192 x 128 luma samples go with 96 x 64 = 6144 samples
    // in each chroma plane.
    std::size_t chromaSize = static_cast<std::size_t>(layout.storedRows / 2) * (layout.rowLength / 2);
    StoredImage image;
    image.resolution = resolution;
    image.luma.assign(static_cast<std::size_t>(layout.storedRows) * layout.rowLength, y);
    image.chroma1.assign(chromaSize, u);
    image.chroma2.assign(chromaSize, v);
    return image;
}

StoredImage StoredImage::Noise(int resolution, std::uint32_t seed)
{
    StoredImage image = Uniform(resolution, 0, 0, 0);
    // The added 1 makes seed 0 start from state 1. The shifts and xors below would turn a zero
    // state into zeros forever.
    std::uint32_t state = seed * 2654435761u + 1;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<std::uint8_t>(state >> 24);
    };
    // The three planes draw from one running sequence in this fixed order, so a seed names exactly
    // one image per resolution.
    for (Bytes* samples : {&image.luma, &image.chroma1, &image.chroma2}) {
        for (std::uint8_t& sample : *samples)
            sample = next();
    }
    return image;
}

Bytes MakePcdFile(const StoredImage& image, std::uint8_t orientation, bool signature)
{
    PcdLayout layout = LayoutOf(image.resolution);
    const std::size_t length = static_cast<std::size_t>(layout.rowLength);
    const std::size_t half = length / 2;
    // Each row pair takes 3 x length bytes: two luma rows and two half rows of chroma. At
    // resolution 2 that is 196608 + 3 x 768 x 256 = 786432.
    const std::size_t dataEnd = layout.dataOffset + 3 * length * (layout.storedRows / 2);
    // The smaller images end before the orientation byte, at 45056 and 194560, so the file is
    // stretched to include it. At resolution 2 the byte lies before the image data, so it never
    // overwrites a sample.
    Bytes file(std::max<std::size_t>(dataEnd, kOrientationOffset + 1), 0);
    // Seven characters are copied, without the terminating zero.
    if (signature) std::memcpy(&file[kSignatureOffset], "PCD_IPI", 7);
    file[kOrientationOffset] = orientation;
    for (int g = 0; g < layout.storedRows / 2; ++g) {
        // Group g starts after g complete groups. Inside it come luma row 2g, luma row 2g + 1, the
        // first chroma row and the second chroma row.
        std::uint8_t* group = &file[layout.dataOffset + 3 * length * g];
        std::memcpy(group, &image.luma[2 * g * length], 2 * length);
        std::memcpy(group + 2 * length, &image.chroma1[g * half], half);
        std::memcpy(group + 2 * length + half, &image.chroma2[g * half], half);
    }
    return file;
}

void ExpectedPcdColor(int y, int u, int v, std::uint8_t rgb[3])
{
    // At u = 156 and v = 137 both differences are zero and all three components equal 1.3584 x y,
    // which is grey.
    const double du = u - 156;
    const double dv = v - 137;
    const double components[3] = {
        1.3584 * y + 1.8215 * dv,
        1.3584 * y - 0.9271435 * dv - 0.4302726 * du,
        1.3584 * y + 2.2179 * du,
    };
    // The fraction is cut, not rounded, so 173.875 gives 173. Clamping has to come before the
    // cast, because converting an out-of-range double to a byte is undefined.
    for (int c = 0; c < 3; ++c)
        rgb[c] = static_cast<std::uint8_t>(std::clamp(std::trunc(components[c]), 0.0, 255.0));
}

RgbPicture ExpectedPcdPicture(const Bytes& file, int resolution)
{
    const PcdLayout layout = LayoutOf(resolution);
    const int length = layout.rowLength;
    const int half = length / 2;
    const int pairs = layout.storedRows / 2;
    // Only the low two bits count: 4 and 0xFC leave the picture upright, while 1, 2 and 3 all turn
    // it the same way.
    const bool turned = (file.at(kOrientationOffset) & 3) != 0;
    auto groupStart = [&](int pair) { return static_cast<std::size_t>(layout.dataOffset) + 3u * length * pair; };
    // These readers use at(), so a file too short for its layout throws instead of yielding stray
    // bytes.
    auto luma = [&](int row, int i) { return int{file.at(groupStart(row / 2) + (row % 2) * length + i)}; };
    auto chroma = [&](int pair, int which, int j) {
        return int{file.at(groupStart(pair) + 2 * length + which * half + j)};
    };

    RgbPicture picture;
    picture.width = turned ? layout.storedRows : length;
    picture.height = turned ? length : layout.storedRows;
    picture.rgb.resize(static_cast<std::size_t>(picture.width) * picture.height * 3);
    for (int row = 0; row < layout.storedRows; ++row) {
        const int pair = row / 2;
        // The lower row of a pair blends with the next pair; the last pair has none and blends
        // with itself, which leaves its chroma unchanged.
        const int below = pair + 1 < pairs ? pair + 1 : pair;
        for (int i = 0; i < length; ++i) {
            const int j = i / 2;
            const int k = std::min(j + 1, half - 1);  // the last sample has no right neighbour
            int uv[2];
            for (int which = 0; which < 2; ++which) {
                // Odd columns take the mean with the right neighbour: samples 10 and 21 sum to 31
                // and give 15.
                int here = chroma(pair, which, j) + (i % 2 ? chroma(pair, which, k) : chroma(pair, which, j));
                int there = chroma(below, which, j) + (i % 2 ? chroma(below, which, k) : chroma(below, which, j));
                // An even position counts its own sample twice: 2a / 2 = a and
                // (2a + 2b) / 4 = (a + b) / 2, remainders dropped alike.
                uv[which] = row % 2 == 0 ? here / 2 : (here + there) / 4;
            }
            // When turned, a stored row becomes a column and its first sample lands at the bottom:
            // sample 0 of row 0 in a 192 x 128 image goes to x 0, y 191.
            const int x = turned ? row : i;
            const int y = turned ? length - 1 - i : row;
            std::uint8_t* pixel = &picture.rgb[(static_cast<std::size_t>(y) * picture.width + x) * 3];
            ExpectedPcdColor(luma(row, i), uv[0], uv[1], pixel);
        }
    }
    return picture;
}

RgbPicture TakePcdDib(HGLOBAL block, BITMAPINFOHEADER& header)
{
    RgbPicture picture;
    // The count is read before GlobalLock below raises it.
    EXPECT_EQ(GlobalLockCount(block), 0) << "the block must be handed back unlocked";
    auto* bytes = static_cast<const std::uint8_t*>(GlobalLock(block));
    if (!bytes) {
        ADD_FAILURE() << "cannot lock the block";
        return picture;
    }
    std::memcpy(&header, bytes, sizeof(header));
    picture.width = header.biWidth;
    picture.height = header.biHeight;
    const std::size_t stride = DibRowStride(picture.width, 24);
    EXPECT_EQ(GlobalSize(block), sizeof(BITMAPINFOHEADER) + stride * picture.height);
    // The pixels are copied only if the block is large enough for them. Otherwise rgb stays empty
    // although width and height are set, so callers must not index it unchecked.
    if (GlobalSize(block) >= sizeof(BITMAPINFOHEADER) + stride * picture.height) {
        picture.rgb.resize(static_cast<std::size_t>(picture.width) * picture.height * 3);
        for (int y = 0; y < picture.height; ++y) {
            // The block stores its bottom row first, so picture row 0 is read from the last stored
            // row.
            const std::uint8_t* row = bytes + sizeof(BITMAPINFOHEADER) + stride * (picture.height - 1 - y);
            for (int x = 0; x < picture.width; ++x) {
                std::uint8_t* pixel = &picture.rgb[(static_cast<std::size_t>(y) * picture.width + x) * 3];
                pixel[0] = row[3 * x + 2];
                pixel[1] = row[3 * x + 1];
                pixel[2] = row[3 * x];
            }
        }
    }
    GlobalUnlock(block);
    GlobalFree(block);
    return picture;
}

}  // namespace pcd_test
