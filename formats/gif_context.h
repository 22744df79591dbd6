// The GIF reader's private working state for one size query or load, and the
// two halves it is passed between: the container (gif_container.cpp) walks the
// file and places each image on the canvas; the decoder (gif_lzw.cpp) turns
// an image's data into pixels and packs its rows. Nothing outside the reader
// and its tests sees this file.
#pragma once

#include <cstdint>

#include "picture/picture_input.h"
#include "picture/picture_problem.h"
#include "platform/win16.h"

namespace gif_detail {

// The file's bytes, handed out in the sizes the reader asks for.
class GifByteSource {
public:
    explicit GifByteSource(CPictureInput& input) : m_input(input) {}
    GifByteSource(const GifByteSource&) = delete;
    GifByteSource& operator=(const GifByteSource&) = delete;

    // Copies the next `count` bytes to `destination`. Returns `count` when all
    // arrived and the number copied when the file ended first; those bytes
    // stay in `destination`. A count of 0 or less copies nothing and returns 0.
    short Read(void* destination, short count);

    // Reads a fixed-size field; whatever the end of the file cuts off reads as 0.
    void ReadField(void* destination, short count);

    // True once a request came back short.
    bool RanShort() const { return m_ranShort; }

    // Bytes not read yet.
    DWORD Remaining() const { return m_input.Remaining(); }

private:
    CPictureInput& m_input;
    bool m_ranShort = false;
};

// Codes are at most 12 bits wide, so a table never holds more entries.
constexpr WORD kCodeLimit = 4096;
// A minimum code size above 11 would put the clear code outside the table.
constexpr WORD kMaxMinCodeSize = 11;

// One entry of the LZW decoder's string table. Every string the table holds
// has been written whole into the pixel buffer once, so an entry is where
// that copy starts, its length and its first pixel.
struct GifString {
    DWORD start;
    WORD length;
    BYTE first;
};

// The string table. Its size is fixed; each image sets it up anew.
struct GifStringTable {
    GifString entries[kCodeLimit];
    // Each root's pixel, so that a root is copied like any other string; the
    // copy reads in blocks of 8 bytes, hence the padding.
    BYTE roots[256 + 8];
};

// One image's pixels, one byte each, in the order the data delivers them.
struct GifPixels {
    BYTE* bytes = nullptr;
    DWORD size = 0;  // the image's width x height and a little slack
};

// How the data of one image ended.
enum class GifDataEnd {
    Complete,    // an end code after width x height pixels, or exactly that many without one
    EndedEarly,  // an end code before the image was full
    Invalid,     // a code the table did not define, or a minimum code size too large
    Unfinished,  // the data ran out without an end code and without filling the image exactly
};

struct GifContext {
    explicit GifContext(CPictureInput& file) : input(file) {}

    GifByteSource input;
    GifStringTable table;
    PictureProblem problem = PictureProblem::None;

    // Keeps the first problem met: it is the one that explains the others.
    void Report(PictureProblem found)
    {
        if (problem == PictureProblem::None) problem = found;
    }
};

// The most pixels LZW data of `bytes` bytes can stand for: every code is at
// least 3 bits wide once the first few have passed, and stands for at most
// one string of the 4,096-entry table, none longer than 4,096 pixels.
constexpr std::uint64_t MostGifPixels(std::uint64_t bytes)
{
    return (bytes * 8 / 3 + 8) * kCodeLimit;
}

// Decodes the image data that follows into `pixels`, an image of `width` x
// `height` pixels; pixels beyond the buffer are dropped, those the data does
// not supply read 0. The sub-blocks are read up to their terminator.
GifDataEnd DecodeGifData(GifContext& context, const GifPixels& pixels, WORD width, WORD height);

// Packs `count` pixels of decoded row `row` of an image `width` pixels wide
// into the canvas bytes at `destination`, at 8, 4 or 1 bits per pixel. Other
// bit counts store nothing.
void StoreGifRow(BYTE* destination, const GifPixels& pixels, WORD row, WORD width, WORD count, WORD bitCount);

}  // namespace gif_detail
