// The loaders the program's parts name, each over its reader's operation.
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
