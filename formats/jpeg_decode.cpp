// The JPEG decoder over libjpeg-turbo. libjpeg reports errors by calling the
// error manager's exit routine, which jumps back to the setjmp below, so
// nothing with a destructor lives between the two: the block and the counts
// are kept in the decoder's record, which outlives the jump.
#include "formats/jpeg_decode.h"

// The program's headers first: jpeglib.h defines TRUE and FALSE as macros
// unless they are defined already.
#include "platform/bitmap.h"
#include "platform/kernel/kernel.h"

#include "formats/jpeg_library.h"

#include <jerror.h>

#include <csetjmp>
#include <cstddef>
#include <cstring>

namespace {

constexpr LONG kPelsPerMeter = 2953;  // about 75 per inch, like the other readers

struct JpegDecoder {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    std::jmp_buf failed;
    int warnings = 0;
    bool endedEarly = false;
    HGLOBAL block = nullptr;
};

JpegDecoder& DecoderOf(j_common_ptr info)
{
    // The error manager is the record's own, so its address leads back to it.
    return *reinterpret_cast<JpegDecoder*>(reinterpret_cast<char*>(info->err) - offsetof(JpegDecoder, errors));
}

[[noreturn]] void StopOnError(j_common_ptr info)
{
    std::longjmp(DecoderOf(info).failed, 1);
}

// Level -1 is a warning: corrupt data, or data that end before the picture.
// Trace messages (levels above 0) are ignored.
void CountWarning(j_common_ptr info, int level)
{
    if (level >= 0) return;
    JpegDecoder& decoder = DecoderOf(info);
    ++decoder.warnings;
    if (info->err->msg_code == JWRN_JPEG_EOF) decoder.endedEarly = true;
}

// Adobe's CMYK JPEGs hold the inks inverted: each channel is 255 where no
// ink is. A colour is then the channel scaled by the black one.
void CmykRowToBgr(const JSAMPLE* cmyk, BYTE* bgr, JDIMENSION width)
{
    for (JDIMENSION x = 0; x < width; ++x) {
        const unsigned k = cmyk[4 * x + 3];
        bgr[3 * x] = static_cast<BYTE>((cmyk[4 * x + 2] * k + 127) / 255);
        bgr[3 * x + 1] = static_cast<BYTE>((cmyk[4 * x + 1] * k + 127) / 255);
        bgr[3 * x + 2] = static_cast<BYTE>((cmyk[4 * x] * k + 127) / 255);
    }
}

// The rows, bottom-up; a CMYK picture through one row of its own samples.
void ReadRows(JpegDecoder& decoder, BYTE* rows, DWORD stride, JSAMPLE* cmykRow)
{
    jpeg_decompress_struct& info = decoder.info;
    while (info.output_scanline < info.output_height) {
        BYTE* row = rows + static_cast<std::size_t>(info.output_height - 1 - info.output_scanline) * stride;
        JSAMPROW target = cmykRow ? cmykRow : row;
        Jpeg()->jpeg_read_scanlines(&info, &target, 1);
        if (cmykRow) CmykRowToBgr(cmykRow, row, info.output_width);
    }
}

// The decoding proper; false after any error libjpeg reports. `cmykRow` is
// allocated by the caller once the size is known.
bool Decode(JpegDecoder& decoder, std::span<const std::uint8_t> bytes, std::uint64_t blockLimit,
            PictureProblem& problem)
{
    if (setjmp(decoder.failed)) return false;
    const JpegCalls& lib = *Jpeg();
    jpeg_decompress_struct& info = decoder.info;
    lib.jpeg_CreateDecompress(&info, JPEG_LIB_VERSION, sizeof info);
    lib.jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    lib.jpeg_read_header(&info, TRUE);
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGR;
    lib.jpeg_start_decompress(&info);
    const DWORD stride = static_cast<DWORD>(DibRowStride(info.output_width, 24));
    const std::uint64_t size = sizeof(BITMAPINFOHEADER) + static_cast<std::uint64_t>(stride) * info.output_height;
    if (size > blockLimit || size > kGlobalBlockLimit) {
        problem = PictureProblem::TooLarge;
        return false;
    }
    // Every byte is written below: the header, each row's padding, each row.
    decoder.block = GlobalAllocUncleared(static_cast<DWORD>(size));
    auto* bytesOut = decoder.block ? static_cast<BYTE*>(GlobalLock(decoder.block)) : nullptr;
    if (!bytesOut) {
        problem = PictureProblem::TooLarge;
        return false;
    }
    const BITMAPINFOHEADER header = MakeDibHeader(info.output_width, info.output_height, 24, 0, kPelsPerMeter);
    std::memcpy(bytesOut, &header, sizeof header);
    // The row's padding is not written by the decoder.
    BYTE* rows = bytesOut + sizeof header;
    for (JDIMENSION y = 0; y < info.output_height && stride > 3 * info.output_width; ++y)
        std::memset(rows + static_cast<std::size_t>(y) * stride + 3 * info.output_width, 0,
                    stride - 3 * info.output_width);
    JSAMPARRAY cmykRow = cmyk ? (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                                            info.output_width * 4, 1)
                              : nullptr;
    ReadRows(decoder, rows, stride, cmykRow ? cmykRow[0] : nullptr);
    GlobalUnlock(decoder.block);
    lib.jpeg_finish_decompress(&info);
    return true;
}

}  // namespace

HGLOBAL DecodeJpegToDib(std::span<const std::uint8_t> bytes, std::uint64_t blockLimit, PictureProblem* problem)
{
    const JpegCalls* lib = Jpeg();
    if (!lib) {
        SetPictureProblem(problem, PictureProblem::DecoderMissing);
        return nullptr;
    }
    JpegDecoder decoder;
    decoder.info.err = lib->jpeg_std_error(&decoder.errors);
    decoder.errors.error_exit = StopOnError;
    decoder.errors.emit_message = CountWarning;
    PictureProblem found = PictureProblem::Damaged;
    const bool decoded = Decode(decoder, bytes, blockLimit, found);
    lib->jpeg_destroy_decompress(&decoder.info);
    if (decoded && decoder.warnings == 0) {
        SetPictureProblem(problem, PictureProblem::None);
        return decoder.block;
    }
    if (decoder.block) GlobalFree(decoder.block);  // also when a jump left it locked
    if (decoded || found == PictureProblem::Damaged)
        found = decoder.endedEarly ? PictureProblem::EndsInsideData : PictureProblem::Damaged;
    SetPictureProblem(problem, found);
    return nullptr;
}
