// The picture path: the table of readers, and the walk over it. A look at
// the file's first bytes says which readers may take it, and they are asked
// in the table's order until one hands out a picture. When none does, the
// most telling of their reasons is kept: a reader that knew the format says
// more than one that did not. The library is asked only for what our
// readers do not read at all.
#include "formats/picture_path.h"

#include <cstdint>

#include "dib/dib_file.h"
#include "formats/gif_reader.h"
#include "formats/image_library.h"
#include "formats/pcd_reader.h"
#include "formats/pcx_reader.h"

namespace {

// Every header a reader measures lies in the first bytes: the Photo CD
// orientation byte at 194,635 is the farthest.
constexpr DWORD kHeadersLength = 256 * 1024;

constexpr PictureReader kReaders[] = {
    {"BMP", IsDibContent, ReadDibPicture, false},
    {"GIF", IsGifContent, ReadGifPicture, false},
    {"Photo CD", IsPcdContent, ReadPcdPicture, false},
    // Depths this reader refuses may still be the library's.
    {"PCX", IsPcxContent, ReadPcxPicture, false},
    {"library", IsLibraryContent, ReadLibraryPicture, true},
};

// How much a reason tells a user: more the nearer the reader came to a picture.
int Weight(PictureProblem problem)
{
    switch (problem) {
        case PictureProblem::NotAPicture:
            return 1;
        case PictureProblem::Unsupported:
            return 2;
        case PictureProblem::LibraryMissing:  // the library would have read what ours do not
        case PictureProblem::DecoderMissing:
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

// The readers' verdicts so far: the most telling reason, and the first size measured.
class CVerdict {
public:
    void Add(const PictureRead& read)
    {
        if (Weight(read.problem) > Weight(m_read.problem)) m_read.problem = read.problem;
        if (read.measured && !m_read.measured) {
            m_read.measured = true;
            m_read.width = read.width;
            m_read.height = read.height;
        }
    }
    const PictureRead& Read() const { return m_read; }
    // A reader of ours knew the file and found it damaged, cut or too large:
    // the library, which may show such a file half made up, is not asked.
    bool IsFinal() const { return Weight(m_read.problem) >= Weight(PictureProblem::Damaged); }

private:
    PictureRead m_read{nullptr, PictureProblem::NotAPicture, "", false, 0, 0};
};

}  // namespace

PictureRead ReadPicture(const PictureBytes& file, const PictureRequest& request, ImageLibrarySource library)
{
    if (!file.IsRead()) return RefusedPicture(file.problem);
    PictureRequest asked = request;
    if (library) asked.library = library;
    CVerdict verdict;
    const BYTE* head = file.bytes.data();
    const auto length = static_cast<DWORD>(file.bytes.size());
    for (const PictureReader& reader : kReaders) {
        if (!reader.sniff(head, length) || (reader.lastResort && verdict.IsFinal())) continue;
        CPictureInput input(file);
        const PictureRead read = reader.read(input, asked);
        if (read.dib || (asked.sizeOnly && read.measured)) return read;
        verdict.Add(read);
    }
    return verdict.Read();
}

PictureRead ReadPictureFile(LPCSTR path, int photoCdResolution)
{
    return ReadPictureFile(path, photoCdResolution, &TheImageLibrary);
}

PictureRead ReadPictureFile(LPCSTR path, int photoCdResolution, ImageLibrarySource library)
{
    PictureRequest request;
    request.photoCdResolution = photoCdResolution;
    return ReadPicture(ReadPictureBytes(path), request, library);
}

BOOL GetPictureFileSize(LPCSTR path, SIZE* size, int photoCdResolution)
{
    PictureRequest request;
    request.photoCdResolution = photoCdResolution;
    request.sizeOnly = true;
    const PictureRead read = ReadPicture(ReadPictureHead(path, kHeadersLength), request);
    if (!read.measured) return FALSE;
    if (size) *size = PictureSize16(read);
    return TRUE;
}
