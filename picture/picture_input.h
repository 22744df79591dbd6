// A picture file's bytes, read with one open and one read, and the cursor
// every reader walks them with. The readers never touch the file: a caller
// reads it once, and the size, the format and the pixels all come from
// those bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "picture/picture_problem.h"
#include "platform/kernel/kernel.h"
#include "platform/win16.h"

// Room for a picture file's headers beside its pixels.
constexpr std::uint64_t kPictureHeaderRoom = 64 * 1024;
// The largest file a reader takes: an uncompressed picture as large as a
// global block may be, and its headers.
constexpr std::uint64_t kPictureFileLimit = kGlobalBlockLimit + kPictureHeaderRoom;

// The bytes of one file as read, or why there are none.
struct PictureBytes {
    std::vector<BYTE> bytes;
    FileIdentity identity;                          // of the file read; zero when it could not be opened
    PictureProblem problem = PictureProblem::None;  // NotFound, NotRegularFile, CannotRead or TooLarge
    bool whole = false;                             // the bytes are the whole file, not its first part

    bool IsRead() const { return problem == PictureProblem::None; }
};

// Reads the whole file, which may be at most `limit` bytes long (a longer
// one is TooLarge, told from its 64-bit size before anything is read).
PictureBytes ReadPictureBytes(LPCSTR path, std::uint64_t limit = kPictureFileLimit);

// Reads at most the first `count` bytes, for a look at the headers; a
// longer file is not refused.
PictureBytes ReadPictureHead(LPCSTR path, DWORD count);

// A read position over bytes held elsewhere, with the file calls' results:
// Read gives the bytes copied (fewer at the end), Seek the new position or -1.
class CPictureInput {
public:
    CPictureInput(const BYTE* bytes, DWORD size) : m_bytes(bytes), m_size(size) {}
    explicit CPictureInput(const PictureBytes& file)
        : CPictureInput(file.bytes.data(), static_cast<DWORD>(file.bytes.size()))
    {
    }

    // Copies up to `count` bytes from the read position; the count copied.
    DWORD Read(void* destination, DWORD count);
    // The byte at the read position, which moves past it, for a decoder that
    // takes its data a byte at a time; the caller has checked that one is left.
    BYTE TakeByte() { return m_bytes[m_position++]; }
    // Moves the read position as _llseek does (origin 0 start, 1 current,
    // 2 end); -1, with the position unchanged, outside the bytes.
    LONG Seek(LONG offset, int origin = 0);
    // Exactly `count` bytes from `offset`; false when the bytes end first.
    bool ReadAt(DWORD offset, void* destination, DWORD count);

    DWORD Length() const { return m_size; }
    DWORD Position() const { return m_position; }
    DWORD Remaining() const { return m_size - m_position; }
    const BYTE* Bytes() const { return m_bytes; }

private:
    const BYTE* m_bytes;
    DWORD m_size;
    DWORD m_position = 0;
};
