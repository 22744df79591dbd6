// Why a picture file could not be read, or was read only in part: one value
// every reader can hand back beside its result, and the words that tell a
// user about it.
#pragma once

enum class PictureProblem {
    None,            // read whole
    NotFound,        // no such file
    NotRegularFile,  // a directory, FIFO or device, which is never opened
    CannotRead,      // the file exists but cannot be opened or read
    NotAPicture,     // no reader recognises the content
    Unsupported,     // a known format in a variant no reader handles
    LibraryMissing,  // only the picture library reads it, and that cannot be loaded
    DecoderMissing,  // a PNG or JPEG file, and libpng or libjpeg cannot be loaded
    EndsInsideData,  // the file ends inside the picture data
    Damaged,         // the picture data is broken (bad codes, an image off its canvas, ...)
    TooLarge,        // the picture or its file is larger than a picture may be
};

// Stores `value` where `problem` points, when it points anywhere.
inline void SetPictureProblem(PictureProblem* problem, PictureProblem value)
{
    if (problem) *problem = value;
}

// A short description in a user's words, such as "the file ends inside the picture data".
const char* DescribePictureProblem(PictureProblem problem);
