// quirlo-convert: turns a picture in any format the program reads into a DIB
// file the saver can show.
//
//   quirlo-convert [-res 0|1|2] INPUT OUTPUT.bmp
//   quirlo-convert [-res 0|1|2] -info INPUT
//
// The input's format is told by its content, not by its name. Every failure
// is one line on the standard error and exit status 1; the output is written
// only when the whole picture was read.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dib/dib_file.h"
#include "platform/bitmap.h"
#include "platform/kernel/kernel.h"
#include "tools/convert/dib_file_writer.h"
#include "tools/convert/picture_formats.h"

namespace {

constexpr int kDefaultResolution = 2;

struct Options {
    int resolution = kDefaultResolution;
    bool info = false;
    std::vector<std::string> files;
};

int Fail(const std::string& message)
{
    std::fprintf(stderr, "quirlo-convert: %s\n", message.c_str());
    return 1;
}

int Usage()
{
    return Fail("usage: quirlo-convert [-res 0|1|2] INPUT OUTPUT.bmp, or quirlo-convert [-res 0|1|2] -info INPUT");
}

bool ParseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "-res") {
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
    return options.files.size() == (options.info ? 1u : 2u);
}

// The first bytes of the file the readers will open (the same search for
// bare names), or false when it cannot be opened.
bool ReadHead(const std::string& path, std::vector<BYTE>& head)
{
    OFSTRUCT info{};
    HFILE file = OpenFile(path.c_str(), &info, OF_READ);
    if (file == 0 || file == HFILE_ERROR) return false;
    head.resize(kPictureHeadBytes);
    LONG got = _lread(file, head.data(), kPictureHeadBytes);
    _lclose(file);
    if (got < 0) return false;
    head.resize(static_cast<std::size_t>(got));
    return true;
}

int ShowInfo(const std::string& input, const PictureFormat& format, int resolution)
{
    SIZE size{};
    if (!format.GetFileSize(input.c_str(), &size, resolution)) {
        return Fail(input + ": the " + format.pszName + " reader refused the file");
    }
    std::printf("%s %ux%u\n", format.pszName, static_cast<WORD>(size.cx), static_cast<WORD>(size.cy));
    return 0;
}

int Convert(const std::string& input, const std::string& output, const PictureFormat& format, int resolution)
{
    HGLOBAL dib = format.LoadFile(input.c_str(), resolution);
    if (!dib) return Fail(input + ": the " + format.pszName + " reader refused the file");
    // Other programs cannot open a picture without pixels.
    BITMAPINFOHEADER header{};
    if (const void* block = GlobalLock(dib); block && GlobalSize(dib) >= sizeof header) {
        std::memcpy(&header, block, sizeof header);
    }
    GlobalUnlock(dib);
    const bool empty = header.biWidth == 0 || header.biHeight == 0;
    std::string error = empty ? "the picture has no pixels" : WriteDibFile(dib, output);
    FreeDib(dib);
    if (empty) return Fail(input + ": " + error);
    if (!error.empty()) return Fail("cannot write " + output + ": " + error);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, options)) return Usage();
    const std::string& input = options.files[0];
    std::vector<BYTE> head;
    if (!ReadHead(input, head)) return Fail("cannot open " + input);
    const PictureFormat* format = FindPictureFormat(head.data(), static_cast<DWORD>(head.size()));
    if (!format) return Fail(input + ": unknown picture format");
    if (options.info) return ShowInfo(input, *format, options.resolution);
    return Convert(input, options.files[1], *format, options.resolution);
}
