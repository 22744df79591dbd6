// The words for each reason a picture could not be read.
#include "picture/picture_problem.h"

const char* DescribePictureProblem(PictureProblem problem)
{
    switch (problem) {
        case PictureProblem::None:
            return "the picture was read";
        case PictureProblem::NotFound:
            return "the file does not exist";
        case PictureProblem::NotRegularFile:
            return "not a regular file";
        case PictureProblem::CannotRead:
            return "the file cannot be read";
        case PictureProblem::NotAPicture:
            return "not a picture file";
        case PictureProblem::Unsupported:
            return "a kind of picture that cannot be read";
        case PictureProblem::LibraryMissing:
            // The file name is the one formats/image_library.h loads.
            return "the picture library libSDL2_image-2.0.so.0 is not installed or cannot be loaded";
        case PictureProblem::DecoderMissing:
            // The file names are the ones platform/png_library.cpp and formats/jpeg_library.cpp load.
            return "the library that decodes it, libpng16.so.16 or libjpeg.so.62, is not installed or cannot be loaded";
        case PictureProblem::EndsInsideData:
            return "the file ends inside the picture data";
        case PictureProblem::Damaged:
            return "the picture data is damaged";
        case PictureProblem::TooLarge:
            return "the picture is too large";
    }
    return "unknown problem";
}
