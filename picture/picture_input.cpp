// Reading a picture file once: one open, a look at what was opened, one read.
#include "picture/picture_input.h"

#include <cerrno>
#include <cstring>

namespace {

PictureProblem OpenProblem(UINT error)
{
    if (error == ENOENT) return PictureProblem::NotFound;
    if (error == EISDIR || error == ENODEV) return PictureProblem::NotRegularFile;
    return PictureProblem::CannotRead;
}

// Opens the file and reads up to `count` bytes of it; a file longer than
// `limit` is refused unread.
PictureBytes ReadFrom(LPCSTR path, std::uint64_t count, std::uint64_t limit)
{
    PictureBytes file;
    if (!path) {
        file.problem = PictureProblem::NotFound;
        return file;
    }
    OFSTRUCT info{};
    const HFILE handle = OpenFile(path, &info, OF_READ);
    if (handle == HFILE_ERROR || handle == 0) {
        file.problem = OpenProblem(info.nErrCode);
        return file;
    }
    if (!GetFileIdentity(handle, &file.identity)) {
        file.problem = PictureProblem::CannotRead;
    } else if (file.identity.size > limit) {
        file.problem = PictureProblem::TooLarge;
    } else {
        const std::uint64_t wanted = file.identity.size < count ? file.identity.size : count;
        file.bytes.resize(static_cast<std::size_t>(wanted));
        const LONG got = _lread(handle, file.bytes.data(), static_cast<DWORD>(wanted));
        if (got < 0) {
            file.problem = PictureProblem::CannotRead;
            file.bytes.clear();
        } else {
            file.bytes.resize(static_cast<std::size_t>(got));
            file.whole = static_cast<std::uint64_t>(got) == file.identity.size;
        }
    }
    _lclose(handle);
    return file;
}

}  // namespace

PictureBytes ReadPictureBytes(LPCSTR path, std::uint64_t limit)
{
    return ReadFrom(path, limit, limit);
}

PictureBytes ReadPictureHead(LPCSTR path, DWORD count)
{
    return ReadFrom(path, count, UINT64_MAX);
}

DWORD CPictureInput::Read(void* destination, DWORD count)
{
    const DWORD copied = count < Remaining() ? count : Remaining();
    if (copied > 0) std::memcpy(destination, m_bytes + m_position, copied);
    m_position += copied;
    return copied;
}

LONG CPictureInput::Seek(LONG offset, int origin)
{
    std::int64_t base = 0;
    if (origin == 1) base = m_position;
    if (origin == 2) base = m_size;
    if (origin < 0 || origin > 2) return -1;
    const std::int64_t target = base + offset;
    if (target < 0 || target > m_size) return -1;
    m_position = static_cast<DWORD>(target);
    return static_cast<LONG>(m_position);
}

bool CPictureInput::ReadAt(DWORD offset, void* destination, DWORD count)
{
    if (offset > m_size || count > m_size - offset) return false;
    std::memcpy(destination, m_bytes + offset, count);
    m_position = offset + count;
    return true;
}
