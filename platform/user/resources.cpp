// Resource access over the tables the resource compiler wrote for the
// program's module and the stock cursors drawn here. A cursor or icon handle
// is the address of its record; a handle is accepted only when it
// is the address of a record in the tables, so a stray value never reaches
// memory.
#include "platform/user/resources.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/user/internal.h"

namespace {

// ---- The stock cursors: the platform's own, drawn here rather than loaded
// from a script.

constexpr int kSize = 32;
constexpr int kRowBytes = CursorRowBytes(kSize);

// A cursor drawn as text, one string a row from the top: 'B' black, 'W'
// white, 'I' inverts what lies below, anything else leaves it alone.
struct CursorDrawing {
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
    std::array<std::uint8_t, kRowBytes * kSize> andMask;
    std::array<std::uint8_t, kRowBytes * kSize> xorMask;
};

CursorBits Rasterise(const CursorDrawing& drawing)
{
    CursorBits bits;
    bits.andMask.fill(0xFF);
    bits.xorMask.fill(0x00);
    for (int y = 0; y < kSize && y < static_cast<int>(drawing.rows.size()); ++y) {
        const char* row = drawing.rows[static_cast<std::size_t>(y)];
        for (int x = 0; x < kSize && row[x]; ++x) {
            std::size_t byte = static_cast<std::size_t>(y * kRowBytes + x / 8);
            auto bit = static_cast<std::uint8_t>(0x80 >> (x % 8));
            char c = row[x];
            if (c == 'B' || c == 'W') bits.andMask[byte] = static_cast<std::uint8_t>(bits.andMask[byte] & ~bit);
            if (c == 'W' || c == 'I') bits.xorMask[byte] = static_cast<std::uint8_t>(bits.xorMask[byte] | bit);
        }
    }
    return bits;
}

struct StockSet {
    std::array<CursorBits, 3> bits;
    std::array<CursorResource, 3> cursors;

    StockSet() : bits{Rasterise(kArrow), Rasterise(kIBeam), Rasterise(kWait)}
    {
        const CursorDrawing* drawings[] = {&kArrow, &kIBeam, &kWait};
        for (std::size_t i = 0; i < cursors.size(); ++i) {
            cursors[i] = CursorResource{drawings[i]->id, CursorImage{kSize, kSize, drawings[i]->hotX, drawings[i]->hotY,
                                                                     bits[i].andMask, bits[i].xorMask}};
        }
    }
    StockSet(const StockSet&) = delete;
    StockSet& operator=(const StockSet&) = delete;
};

// The stock cursors, ids 32512 (arrow), 32513 (I-beam) and 32514 (wait).
std::span<const CursorResource> StockCursors()
{
    // Built on first use and kept for the run: handles point into it.
    static const StockSet s_stock;
    return s_stock.cursors;
}

// Its address is the program's instance handle.
const char s_programModule = 0;

// The tables of the program's module; empty outside a session.
const ResourceTable& ModuleResources()
{
    static const ResourceTable kNone{};
    const ResourceTable* table = user::Queue().pProgramResources;
    return table ? *table : kNone;
}

bool IsProgram(HINSTANCE instance)
{
    return instance == GetProgramInstance();
}

// The id behind MAKEINTRESOURCE(id); 0 (no resource) for a null name and for
// a name given as text, which the program's resources never use.
WORD OrdinalOf(LPCSTR name)
{
    if (!IS_INTRESOURCE(name)) return 0;
    return static_cast<WORD>(reinterpret_cast<std::uintptr_t>(name));
}

template <typename Resource>
const Resource* FindById(std::span<const Resource> table, WORD id)
{
    for (const Resource& resource : table)
        if (resource.id == id) return &resource;
    return nullptr;
}

template <typename Resource>
bool HoldsImage(std::span<const Resource> table, const void* image)
{
    for (const Resource& resource : table)
        if (static_cast<const void*>(&resource.image) == image) return true;
    return false;
}

}  // namespace

HINSTANCE GetProgramInstance()
{
    return reinterpret_cast<HINSTANCE>(const_cast<char*>(&s_programModule));
}

LPCSTR FindStringResource(UINT id)
{
    const StringResource* found = FindById(ModuleResources().strings, id);
    return found ? found->text : nullptr;
}

int LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int bufferSize)
{
    if (!buffer || bufferSize <= 0) return 0;
    buffer[0] = '\0';
    if (instance && !IsProgram(instance)) return 0;
    LPCSTR text = FindStringResource(id);
    if (!text) return 0;
    return static_cast<int>(user::CopyTextToBuffer(text, buffer, static_cast<std::size_t>(bufferSize)));
}

HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name)
{
    WORD id = OrdinalOf(name);
    if (id == 0) return nullptr;
    const CursorResource* found = nullptr;
    if (!instance)
        found = FindById(StockCursors(), id);
    else if (IsProgram(instance))
        found = FindById(ModuleResources().cursors, id);
    if (!found) return nullptr;
    return reinterpret_cast<HCURSOR>(const_cast<CursorImage*>(&found->image));
}

HICON LoadIcon(HINSTANCE instance, LPCSTR name)
{
    // The platform's stock icons are never drawn by this program.
    WORD id = OrdinalOf(name);
    if (!IsProgram(instance) || id == 0) return nullptr;
    const IconResource* found = FindById(ModuleResources().icons, id);
    if (!found) return nullptr;
    return reinterpret_cast<HICON>(const_cast<IconImage*>(&found->image));
}

const CursorImage* GetCursorImage(HCURSOR cursor)
{
    const void* image = cursor;
    if (!image) return nullptr;
    if (HoldsImage(ModuleResources().cursors, image) || HoldsImage(StockCursors(), image))
        return static_cast<const CursorImage*>(image);
    return nullptr;
}

const IconImage* GetIconImage(HICON icon)
{
    const void* image = icon;
    if (!image || !HoldsImage(ModuleResources().icons, image)) return nullptr;
    return static_cast<const IconImage*>(image);
}

const DialogTemplate* FindDialogTemplate(LPCSTR name)
{
    WORD id = OrdinalOf(name);
    if (id == 0) return nullptr;
    const DialogResource* found = FindById(ModuleResources().dialogs, id);
    return found ? &found->dialog : nullptr;
}
