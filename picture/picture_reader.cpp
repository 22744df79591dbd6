// The loaders and size queries the program's parts name, each over its
// reader's operation.
#include "picture/picture_reader.h"

PackedDib LoadPictureWith(LPCSTR path, PictureOperation read, const PictureRequest& request, PictureProblem* problem)
{
    const PictureBytes file = ReadPictureBytes(path);
    if (!file.IsRead()) {
        SetPictureProblem(problem, file.problem);
        return nullptr;
    }
    CPictureInput input(file);
    const PictureRead picture = read(input, request);
    SetPictureProblem(problem, picture.problem);
    return picture.dib;
}

SIZE PictureSize16(const PictureRead& read)
{
    return SIZE{static_cast<std::int16_t>(LOWORD(static_cast<DWORD>(read.width))),
                static_cast<std::int16_t>(LOWORD(static_cast<DWORD>(read.height)))};
}

BOOL MeasurePictureWith(LPCSTR path, DWORD headLength, PictureOperation read, PictureRequest request, SIZE* size)
{
    const PictureBytes file = ReadPictureHead(path, headLength);
    if (!file.IsRead()) return FALSE;
    CPictureInput input(file);
    request.sizeOnly = true;
    const PictureRead measured = read(input, request);
    if (!measured.measured) return FALSE;
    if (size) *size = PictureSize16(measured);
    return TRUE;
}
