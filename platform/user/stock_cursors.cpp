/*
 * Turns three cursors drawn as text into the AND and XOR bit masks of a classic monochrome cursor
 * and hands them out as a table of resources. Rasterise reads a drawing pixel by pixel, and
 * StockSet pairs the resulting masks with the drawing's id and hot spot. The first call to
 * StockCursors builds the one set, and later calls return a view of the same entries. To change a
 * shape, edit its rows and keep the hot spot in step with them.
 */
#include "platform/user/stock_cursors.h"

#include <array>
#include <cstdint>
#include <vector>

namespace {

constexpr int kSize = 32;
// One mask bit per pixel; both masks share this row length, and Rasterise uses it to step from row
// to row.
constexpr int kRowBytes = CursorRowBytes(kSize);

// A cursor drawn as text, one string a row from the top: 'B' black, 'W'
// white, 'I' inverts what lies below, anything else leaves it alone.
struct CursorDrawing {
    // The hot spot counts from 0 at the top left, in the same pixels as the rows. Rows may be
    // short or missing at the end: what is not drawn stays transparent. Leading blanks and empty
    // strings do count, as they place the shape.
    WORD id;
    std::int16_t hotX;
    std::int16_t hotY;
    std::vector<const char*> rows;
};

// clang-format off
const CursorDrawing kArrow = {32512, 0, 0,
                              {
                                  "B",
                                  "BB",
                                  "BWB",
                                  "BWWB",
                                  "BWWWB",
                                  "BWWWWB",
                                  "BWWWWWB",
                                  "BWWWWWWB",
                                  "BWWWWWWWB",
                                  "BWWWWWWWWB",
                                  "BWWWWWBBBBB",
                                  "BWWBWWB",
                                  "BWB BWWB",
                                  "BB  BWWB",
                                  "B    BWWB",
                                  "     BWWB",
                                  "      BWWB",
                                  "      BWWB",
                                  "       BB",
                              }};

// Inverting, so that it shows on the white of an edit field and on dark
// colours alike.
const CursorDrawing kIBeam = {32513, 15, 16,
                              {
                                  "", "", "", "", "", "", "", "",
                                  "            III III",
                                  "               I",
                                  "               I",
                                  "               I",
                                  "               I",
                                  "               I",
                                  "               I",
                                  "               I",
                                  "               I",
                                  "               I",
                                  "               I",
                                  "               I",
                                  "               I",
                                  "               I",
                                  "               I",
                                  "               I",
                                  "            III III",
                              }};

// The shape covers columns 9 to 21 and rows 6 to 21, so the hot spot at 15, 15 falls on the middle
// column, just below the narrow waist.
const CursorDrawing kWait = {32514, 15, 15,
                             {
                                 "", "", "", "", "", "",
                                 "         BBBBBBBBBBBBB",
                                 "         BWWWWWWWWWWWB",
                                 "          BWWWWWWWWWB",
                                 "          BWBBBBBBBWB",
                                 "           BWBBBBBWB",
                                 "            BWBBBWB",
                                 "             BWBWB",
                                 "              BWB",
                                 "              BWB",
                                 "             BWWWB",
                                 "            BWWBWWB",
                                 "           BWWWWWWWB",
                                 "          BWWWBBBWWWB",
                                 "          BWBBBBBBBWB",
                                 "         BWWWWWWWWWWWB",
                                 "         BBBBBBBBBBBBB",
                             }};

// clang-format on

struct CursorBits {
    // Each pixel combines one bit of both masks: AND 0 with XOR 0 is black, AND 0 with XOR 1 is
    // white, AND 1 with XOR 0 keeps the screen, and AND 1 with XOR 1 inverts it.
    std::array<std::uint8_t, kRowBytes * kSize> andMask;
    std::array<std::uint8_t, kRowBytes * kSize> xorMask;
};

CursorBits Rasterise(const CursorDrawing& drawing)
{
    CursorBits bits;
    // Starts with every pixel transparent, so the loops need to touch only the drawn ones.
    bits.andMask.fill(0xFF);
    bits.xorMask.fill(0x00);
    for (int y = 0; y < kSize && y < static_cast<int>(drawing.rows.size()); ++y) {
        const char* row = drawing.rows[static_cast<std::size_t>(y)];
        // Stops at the string's end or at the 32nd column, whichever comes first, so an overlong
        // row cannot spill into the next.
        for (int x = 0; x < kSize && row[x]; ++x) {
            // The leftmost pixel is the highest bit of its byte: x = 10 in row 2 lands in byte 2 *
            // kRowBytes + 1, with bit 0x80 >> 2 = 0x20.
            std::size_t byte = static_cast<std::size_t>(y * kRowBytes + x / 8);
            auto bit = static_cast<std::uint8_t>(0x80 >> (x % 8));
            char c = row[x];
            // 'W' passes both tests, 'B' just the first and 'I' just the second; a blank passes
            // neither and keeps the starting values.
            if (c == 'B' || c == 'W') bits.andMask[byte] = static_cast<std::uint8_t>(bits.andMask[byte] & ~bit);
            if (c == 'W' || c == 'I') bits.xorMask[byte] = static_cast<std::uint8_t>(bits.xorMask[byte] | bit);
        }
    }
    return bits;
}

struct StockSet {
    std::array<CursorBits, 3> bits;
    std::array<CursorResource, 3> cursors;

    // The masks are declared before the cursors and filled in the initialiser list, so they are
    // complete when the body builds the entries from them.
    StockSet() : bits{Rasterise(kArrow), Rasterise(kIBeam), Rasterise(kWait)}
    {
        // Must list the drawings in the same order as the masks above, because index i picks both;
        // otherwise an id would get another cursor's pixels.
        const CursorDrawing* drawings[] = {&kArrow, &kIBeam, &kWait};
        for (std::size_t i = 0; i < cursors.size(); ++i) {
            cursors[i] = CursorResource{drawings[i]->id, CursorImage{kSize, kSize, drawings[i]->hotX, drawings[i]->hotY,
                                                                     bits[i].andMask, bits[i].xorMask}};
        }
    }
    // Callers hold views into the single set, so it is neither copied nor assigned over.
    StockSet(const StockSet&) = delete;
    StockSet& operator=(const StockSet&) = delete;
};

}  // namespace

// The span stays valid until the program exits, and its entries come in the order arrow, I-beam,
// wait. The first call has to come after this file's globals are initialised, because the drawings
// keep their rows in vectors.
std::span<const CursorResource> StockCursors()
{
    // Built on first use and kept for the run: handles point into it.
    static const StockSet s_stock;
    return s_stock.cursors;
}
