// Packing one decoded row into the canvas. The decoder writes one byte per
// pixel whatever the depth, so rows are packed here once each. A value too
// large for the depth, which a valid file does not hold, is cut to the bits
// the depth has, so it never spills into its neighbour.
#include "formats/gif_state.h"
#include "platform/kernel/kernel.h"

namespace {

void PackGifRow4(BYTE* destination, const BYTE* source, WORD count)
{
    const WORD pairs = count / 2;
    for (WORD i = 0; i < pairs; ++i) {
        destination[i] = static_cast<BYTE>((source[2 * i] & 0x0F) << 4 | (source[2 * i + 1] & 0x0F));
    }
    if (count & 1) destination[pairs] = static_cast<BYTE>((source[count - 1] & 0x0F) << 4);
}

void PackGifRow1(BYTE* destination, const BYTE* source, WORD count)
{
    const WORD groups = count / 8;
    for (WORD i = 0; i < groups; ++i) {
        const BYTE* group = source + 8 * i;
        BYTE packed = 0;
        for (int bit = 0; bit < 8; ++bit)
            packed = static_cast<BYTE>(packed | (group[bit] & 1) << (7 - bit));
        destination[i] = packed;
    }
    const WORD rest = count % 8;
    if (rest) {
        const BYTE* group = source + 8 * groups;
        BYTE packed = 0;
        for (WORD bit = 0; bit < rest; ++bit)
            packed = static_cast<BYTE>(packed | (group[bit] & 1) << (7 - bit));
        destination[groups] = packed;
    }
}

}  // namespace

void StoreGifRow(BYTE* destination, WORD row, WORD width, WORD count, WORD bitCount)
{
    const BYTE* source = gif_detail::g_gif.pPixels + static_cast<DWORD>(row) * width;
    switch (bitCount) {
        case 8:
            hmemcpy(destination, source, count);
            break;
        case 4:
            PackGifRow4(destination, source, count);
            break;
        case 1:
            PackGifRow1(destination, source, count);
            break;
        default:
            break;
    }
}
