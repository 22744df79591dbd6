// The picture path: a look at the file's first bytes says which readers may
// take it, and they are asked in a fixed order until one hands out a
// picture. When none does, the most telling of their reasons is kept: a
// reader that knew the format says more than one that did not. The library
// is asked only for what our readers do not read at all.
#include "formats/picture_path.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "dib/dib_file.h"
#include "formats/gif_reader.h"
#include "formats/image_library.h"
#include "formats/library_picture.h"
#include "formats/pcd_reader.h"
#include "formats/pcx_reader.h"
#include "formats/picture_file.h"
#include "platform/bitmap.h"
#include "platform/kernel/kernel.h"

namespace {

// Enough for every content test, the Photo CD signature at 2,048 included.
constexpr DWORD kHeadBytes = 4096;

// What the first bytes of a file tell.
struct FileHead {
    bool opened = false;
    PictureProblem openProblem = PictureProblem::None;
    std::vector<BYTE> bytes;

    bool Has(DWORD offset, const char* text) const
    {
        const std::size_t length = std::strlen(text);
        return bytes.size() >= offset + length && std::memcmp(bytes.data() + offset, text, length) == 0;
    }
    // The 40-byte information header at offset 14, whatever the first bytes.
    bool HasInfoHeader() const
    {
        return bytes.size() >= 18 && ReadLittleEndian32(bytes.data() + 14) == sizeof(BITMAPINFOHEADER);
    }
    BITMAPINFOHEADER InfoHeader() const
    {
        BITMAPINFOHEADER header{};
        if (bytes.size() >= 14 + sizeof header) std::memcpy(&header, bytes.data() + 14, sizeof header);
        return header;
    }
    bool IsGif() const { return Has(0, "GIF87a") || Has(0, "GIF89a"); }
    bool IsPhotoCd() const { return Has(2048, "PCD_IPI"); }
    bool IsPcx() const { return !bytes.empty() && bytes[0] == 10; }
    LibraryFormat Library() const { return FindLibraryFormat(bytes.data(), static_cast<DWORD>(bytes.size())); }
};

FileHead ReadHead(LPCSTR path)
{
    FileHead head;
    const HFILE file = OpenPictureFile(path, &head.openProblem);
    if (file == HFILE_ERROR) return head;
    head.bytes.resize(kHeadBytes);
    const LONG got = _lread(file, head.bytes.data(), kHeadBytes);
    _lclose(file);
    if (got < 0) {
        head.openProblem = PictureProblem::CannotRead;
        head.bytes.clear();
        return head;
    }
    head.bytes.resize(static_cast<std::size_t>(got));
    head.opened = true;
    return head;
}

// How much a reason tells a user: more the nearer the reader came to a picture.
int Weight(PictureProblem problem)
{
    switch (problem) {
        case PictureProblem::NotAPicture:
            return 1;
        case PictureProblem::Unsupported:
            return 2;
        case PictureProblem::LibraryMissing:  // the library would have read what ours do not
            return 3;
        case PictureProblem::Damaged:
            return 4;
        case PictureProblem::EndsInsideData:
            return 5;
        case PictureProblem::TooLarge:
            return 6;
        default:
            return 0;
    }
}

// The readers' reasons so far, the most telling kept.
class CRefusals {
public:
    void Add(PictureProblem problem)
    {
        if (Weight(problem) > Weight(m_problem)) m_problem = problem;
    }
    PictureProblem Problem() const { return m_problem; }
    // A reader of ours knew the file and found it damaged, cut or too large:
    // the library, which may show such a file half made up, is not asked.
    bool IsFinal() const { return Weight(m_problem) >= Weight(PictureProblem::Damaged); }

private:
    PictureProblem m_problem = PictureProblem::NotAPicture;
};

PictureRead Taken(PackedDib dib, PictureProblem problem, const char* format)
{
    return {dib, problem, format};
}

// The readers of our own, in order; a picture, or null with the reasons added.
PictureRead ReadWithOurReaders(LPCSTR path, const FileHead& head, int photoCdResolution, CRefusals& refusals)
{
    PictureProblem problem = PictureProblem::None;
    if (head.HasInfoHeader()) {
        if (PackedDib dib = LoadDibFile(path, &problem)) return Taken(dib, problem, "BMP");
        refusals.Add(problem);
    }
    if (head.IsGif()) {
        if (PackedDib dib = LoadGifFile(path, &problem)) return Taken(dib, problem, "GIF");
        refusals.Add(problem);
    }
    if (head.IsPhotoCd()) {
        if (PackedDib dib = LoadPcdFile(path, photoCdResolution, &problem)) return Taken(dib, problem, "Photo CD");
        refusals.Add(problem);
    }
    if (head.IsPcx()) {
        // Depths this reader refuses may still be the library's.
        if (PackedDib dib = LoadPcxFile(path, &problem)) return Taken(dib, problem, "PCX");
        refusals.Add(problem);
    }
    return {};
}

void StoreLow16(SIZE* size, LONG width, LONG height)
{
    if (!size) return;
    size->cx = static_cast<std::int16_t>(LOWORD(static_cast<DWORD>(width)));
    size->cy = static_cast<std::int16_t>(LOWORD(static_cast<DWORD>(height)));
}

}  // namespace

PictureRead ReadPictureFile(LPCSTR path, int photoCdResolution)
{
    return ReadPictureFile(path, photoCdResolution, &TheImageLibrary);
}

PictureRead ReadPictureFile(LPCSTR path, int photoCdResolution, ImageLibrarySource library)
{
    const FileHead head = ReadHead(path);
    if (!head.opened) return {nullptr, head.openProblem, ""};
    CRefusals refusals;
    if (PictureRead read = ReadWithOurReaders(path, head, photoCdResolution, refusals); read.dib) return read;
    if (refusals.IsFinal()) return {nullptr, refusals.Problem(), ""};
    if (const LibraryFormat format = head.Library(); format != LibraryFormat::None) {
        PictureProblem problem = PictureProblem::None;
        if (PackedDib dib = LoadLibraryPicture(path, library, &problem))
            return Taken(dib, problem, LibraryFormatName(format));
        refusals.Add(problem);
    }
    return {nullptr, refusals.Problem(), ""};
}

BOOL GetPictureFileSize(LPCSTR path, SIZE* size, int photoCdResolution)
{
    const FileHead head = ReadHead(path);
    if (!head.opened) return FALSE;
    // The DIB reader measures what it loads, and also a file no reader
    // loads (a compressed DIB without "BM"); the library's header gives
    // the size of a top-down or compressed BMP it reads.
    const bool dibLoads = head.HasInfoHeader() && IsLoadableDibHeader(head.InfoHeader());
    const LibraryFormat library = head.Library();
    if (dibLoads || (head.HasInfoHeader() && library != LibraryFormat::Bmp)) return GetDibFileSize(path, size);
    if (head.IsGif()) return GetGifFileSize(path, size);
    if (head.IsPhotoCd()) return GetPcdFileSize(path, size, photoCdResolution);
    LONG width = 0;
    LONG height = 0;
    if (library != LibraryFormat::None && GetLibraryPictureSize(path, &width, &height)) {
        StoreLow16(size, width, height);
        return TRUE;
    }
    if (head.IsPcx()) return GetPcxFileSize(path, size);
    return FALSE;
}
