// Opening a picture file for one of the readers, and handing a reader's
// verdict to a caller who may not have asked for it.
#pragma once

#include "formats/picture_problem.h"
#include "platform/win16.h"

// Opens `path` for reading; HFILE_ERROR when it cannot, with `problem` (when
// given) set to NotFound for a name that leads to no file and CannotRead for
// one that cannot be opened.
HFILE OpenPictureFile(LPCSTR path, PictureProblem* problem);

// Stores `value` where `problem` points, when it points anywhere.
inline void SetPictureProblem(PictureProblem* problem, PictureProblem value)
{
    if (problem) *problem = value;
}
