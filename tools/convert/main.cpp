// quirlo-convert: turns a picture in any format the program reads into a DIB
// file the saver can show.
//
//   quirlo-convert [-res 0|1|2] INPUT OUTPUT.bmp
//   quirlo-convert [-res 0|1|2] -info INPUT
//
// The input is read by the saver's own picture path, so what converts is
// what the saver shows. Every failure is one line on the standard error and
// exit status 1; the output is written only when the whole picture was read.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dib/dib_file.h"
#include "formats/picture_path.h"
#include "platform/bitmap.h"
#include "platform/kernel/kernel.h"
#include "tools/convert/dib_file_writer.h"
#include "tools/convert/output_file.h"

namespace {

// A Photo CD holds three images; the converter takes the largest unless told.
constexpr int kDefaultResolution = 2;

struct Options {
    int resolution = kDefaultResolution;
    bool info = false;
    bool help = false;
    std::vector<std::string> files;
};

int Fail(const std::string& message)
{
    std::fprintf(stderr, "quirlo-convert: %s\n", message.c_str());
    return 1;
}

const char kUsage[] = "usage: quirlo-convert [-res 0|1|2] INPUT OUTPUT.bmp, or quirlo-convert [-res 0|1|2] -info INPUT";

int Usage()
{
    return Fail(std::string(kUsage) + " (quirlo-convert --help tells more)");
}

int Help()
{
    std::printf(
        "%s\n"
        "\n"
        "Turns a picture into a DIB file (.bmp) the saver shows.\n"
        "The input's format is told by its content: %s.\n"
        "Pictures come out with 8 bits and a palette or with 24 bits (1 or 4 bits where the\n"
        "picture has them); transparent parts are laid onto black.\n"
        "\n"
        "  -res 0|1|2   the Photo CD image: 192x128, 384x256 or 768x512 (default 2)\n"
        "  -info        print the format and the size the conversion gives, write nothing\n"
        "  -h, --help   print this text\n"
        "\n"
        "An existing OUTPUT is replaced whole and keeps its mode; a symbolic link is written\n"
        "through to its target. A directory, device, FIFO or read-only file is not replaced.\n",
        kUsage, kPictureFormatsRead);
    return 0;
}

bool ParseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "-h" || argument == "--help") {
            options.help = true;
        } else if (argument == "-res") {
            if (i + 1 >= argc) return false;
            const std::string value = argv[++i];
            if (value != "0" && value != "1" && value != "2") return false;
            options.resolution = value[0] - '0';
        } else if (argument == "-info") {
            options.info = true;
        } else if (argument.size() > 1 && argument[0] == '-') {
            return false;
        } else {
            options.files.push_back(argument);
        }
    }
    return options.help || options.files.size() == (options.info ? 1u : 2u);
}

// Why a picture cannot be converted, in a user's words.
std::string Refusal(PictureProblem problem)
{
    if (problem == PictureProblem::NotAPicture)
        return std::string("not a picture file (read: ") + kPictureFormatsRead + ")";
    return DescribePictureProblem(problem);
}

BITMAPINFOHEADER HeaderOf(HGLOBAL dib)
{
    BITMAPINFOHEADER header{};
    if (const void* block = GlobalLock(dib); block && GlobalSize(dib) >= sizeof header) {
        std::memcpy(&header, block, sizeof header);
    }
    GlobalUnlock(dib);
    return header;
}

// The picture read whole, or null after the message was given.
HGLOBAL ReadWhole(const std::string& input, int resolution, PictureRead& read, int& status)
{
    read = ReadPictureFile(input.c_str(), resolution);
    if (read.dib && read.problem != PictureProblem::None) {
        FreeDib(read.dib);
        read.dib = nullptr;
    }
    if (!read.dib) {
        status = Fail(input + ": " + Refusal(read.problem));
        return nullptr;
    }
    const BITMAPINFOHEADER header = HeaderOf(read.dib);
    if (header.biWidth <= 0 || header.biHeight <= 0) {  // other programs cannot open a picture without pixels
        FreeDib(read.dib);
        status = Fail(input + ": the picture has no pixels");
        return nullptr;
    }
    return read.dib;
}

int ShowInfo(const std::string& input, int resolution)
{
    PictureRead read;
    int status = 0;
    HGLOBAL dib = ReadWhole(input, resolution, read, status);
    if (!dib) return status;
    const BITMAPINFOHEADER header = HeaderOf(dib);
    FreeDib(dib);
    std::printf("%s %ldx%ld\n", read.format, static_cast<long>(header.biWidth), static_cast<long>(header.biHeight));
    return 0;
}

int Convert(const std::string& input, const std::string& output, int resolution)
{
    // The output is looked at first, so that a refusal costs no reading.
    std::string error;
    const std::string target = FindOutputTarget(output, error);
    if (!error.empty()) return Fail("cannot write " + output + ": " + error);
    PictureRead read;
    int status = 0;
    HGLOBAL dib = ReadWhole(input, resolution, read, status);
    if (!dib) return status;
    error = WriteDibFile(dib, target);
    FreeDib(dib);
    if (!error.empty()) return Fail("cannot write " + output + ": " + error);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, options)) return Usage();
    if (options.help) return Help();
    if (options.info) return ShowInfo(options.files[0], options.resolution);
    return Convert(options.files[0], options.files[1], options.resolution);
}
