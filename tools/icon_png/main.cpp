// quirlo-icon-png: the program's icon resource as a PNG file with its
// transparency, for the desktop entry that opens the configuration.
//
//   quirlo-icon-png INPUT.ico OUTPUT.png
#include <png.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/rc/image_file.h"

namespace {

int Fail(const std::string& message)
{
    std::fprintf(stderr, "quirlo-icon-png: %s\n", message.c_str());
    return 1;
}

// Rows of 0xAARRGGBB, top first, as R, G, B, A bytes.
std::vector<png_byte> RgbaBytes(const rc::IconEntry& icon)
{
    std::vector<png_byte> bytes;
    bytes.reserve(icon.pixels.size() * 4);
    for (std::uint32_t pixel : icon.pixels) {
        bytes.push_back(static_cast<png_byte>(pixel >> 16));
        bytes.push_back(static_cast<png_byte>(pixel >> 8));
        bytes.push_back(static_cast<png_byte>(pixel));
        bytes.push_back(static_cast<png_byte>(pixel >> 24));
    }
    return bytes;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) return Fail("usage: quirlo-icon-png INPUT.ico OUTPUT.png");
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) return Fail(std::string("cannot open ") + argv[1]);
    std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    rc::IconEntry icon;
    if (std::string problem = rc::ReadIconFile(data, icon); !problem.empty())
        return Fail(std::string(argv[1]) + ": " + problem);
    if (icon.width <= 0 || icon.height <= 0 ||
        icon.pixels.size() != static_cast<std::size_t>(icon.width) * static_cast<std::size_t>(icon.height))
        return Fail(std::string(argv[1]) + ": the icon has no pixels");

    std::vector<png_byte> rgba = RgbaBytes(icon);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(icon.width);
    image.height = static_cast<png_uint_32>(icon.height);
    image.format = PNG_FORMAT_RGBA;
    // A file half written is removed, so a failed build leaves no icon behind.
    bool written = png_image_write_to_file(&image, argv[2], 0, rgba.data(), 0, nullptr) != 0;
    png_image_free(&image);
    if (!written) {
        std::remove(argv[2]);
        return Fail(std::string("cannot write ") + argv[2]);
    }
    return 0;
}
