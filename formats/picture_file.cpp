// Opening a picture file, with the reason when it fails.
#include "formats/picture_file.h"

#include <cerrno>

#include "platform/kernel/kernel.h"

// Turns a failed open into a reason; success leaves `problem` untouched, and the caller must
// _lclose the handle.
HFILE OpenPictureFile(LPCSTR path, PictureProblem* problem)
{
    if (!path) {
        SetPictureProblem(problem, PictureProblem::NotFound);
        return HFILE_ERROR;
    }
    OFSTRUCT info{};
    const HFILE file = OpenFile(path, &info, OF_READ);
    // Zero counts as failure too, so callers test only for HFILE_ERROR.
    if (file != 0 && file != HFILE_ERROR) return file;
    SetPictureProblem(problem, info.nErrCode == ENOENT ? PictureProblem::NotFound : PictureProblem::CannotRead);
    return HFILE_ERROR;
}
