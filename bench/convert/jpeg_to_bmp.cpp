// The peer of the converter's JPEG benchmark: the least program a user would
// write on libjpeg-turbo to turn a JPEG into the same 24-bit DIB file the
// converter writes (bottom-up rows of blue, green, red, padded to 4 bytes).
//
//   jpeg_to_bmp INPUT.jpg OUTPUT.bmp
#include <cstdint>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

namespace {

void Put(std::vector<unsigned char>& bytes, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) return 2;
    std::FILE* in = std::fopen(argv[1], "rb");
    if (!in) return 1;
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, in);
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&info);
    const std::uint32_t width = info.output_width, height = info.output_height;
    const std::uint32_t stride = (width * 3 + 3) / 4 * 4;
    std::vector<unsigned char> file;
    file.reserve(54 + static_cast<std::size_t>(stride) * height);
    file.push_back('B');
    file.push_back('M');
    Put(file, 54 + stride * height, 4);
    Put(file, 0, 4);
    Put(file, 54, 4);
    for (std::uint32_t field : {40u, width, height})
        Put(file, field, 4);
    Put(file, 1, 2);
    Put(file, 24, 2);
    for (std::uint32_t field : {0u, stride * height, 2953u, 2953u, 0u, 0u})
        Put(file, field, 4);
    file.resize(54 + static_cast<std::size_t>(stride) * height, 0);
    while (info.output_scanline < height) {
        JSAMPROW row = file.data() + 54 + static_cast<std::size_t>(height - 1 - info.output_scanline) * stride;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::fclose(in);
    std::FILE* out = std::fopen(argv[2], "wb");
    if (!out) return 1;
    const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
    return std::fclose(out) == 0 && written ? 0 : 1;
}
