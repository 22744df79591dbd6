// The GIF reader's buffered byte source. Headers, color tables and data
// sub-blocks are all small, so the file is read 8192 bytes at a time and each
// request is served from the buffer, refilling it when it runs dry.
#include <algorithm>
#include <cstring>

#include "formats/gif_state.h"
#include "platform/kernel/kernel.h"

namespace gif_detail {

GifReaderState g_gif = {};

void ReadGifField(void* destination, short count)
{
    if (count <= 0) return;
    std::memset(destination, 0, static_cast<std::size_t>(count));
    ReadGifBytes(g_gif.hFile, destination, count);
}

}  // namespace gif_detail

using gif_detail::g_gif;

void ResetGifInput()
{
    g_gif.nValid = 0;
    g_gif.nReadPos = 0;
}

short ReadGifBytes(HFILE file, void* destination, short count)
{
    if (count <= 0) return 0;
    BYTE* out = static_cast<BYTE*>(destination);
    WORD wanted = static_cast<WORD>(count);
    WORD copied = 0;
    while (copied < wanted) {
        if (g_gif.nReadPos == g_gif.nValid || g_gif.nValid == 0) {
            LONG got = _lread(file, g_gif.input, kGifInputBufferSize);
            if (got <= 0) {
                // An empty buffer makes the next request try the file again.
                ResetGifInput();
                return got == 0 ? static_cast<short>(copied) : -1;
            }
            g_gif.nValid = static_cast<WORD>(got);
            g_gif.nReadPos = 0;
        }
        WORD run = std::min<WORD>(static_cast<WORD>(wanted - copied), static_cast<WORD>(g_gif.nValid - g_gif.nReadPos));
        std::memcpy(out + copied, g_gif.input + g_gif.nReadPos, run);
        g_gif.nReadPos = static_cast<WORD>(g_gif.nReadPos + run);
        copied = static_cast<WORD>(copied + run);
    }
    return count;
}
