// libpng, loaded the first time a PNG is read or a headless frame written
// rather than linked: the saver with its own pictures does neither, and
// linking libpng (with zlib under it) cost every start the time to map and
// relocate both.
#pragma once

#include <png.h>

#include "platform/library_calls.h"

namespace platform {

#define QUIRLO_PNG_CALLS(CALL)                                                                                        \
    CALL(png_create_read_struct) CALL(png_create_info_struct) CALL(png_destroy_read_struct) CALL(png_set_read_fn)    \
    CALL(png_get_io_ptr) CALL(png_error) CALL(png_longjmp) CALL(png_set_longjmp_fn) CALL(png_read_info)              \
    CALL(png_get_image_width) CALL(png_get_image_height) CALL(png_get_color_type) CALL(png_get_rowbytes)             \
    CALL(png_set_expand) CALL(png_set_scale_16) CALL(png_set_gray_to_rgb) CALL(png_set_add_alpha)                    \
    CALL(png_set_interlace_handling) CALL(png_read_update_info) CALL(png_read_image) CALL(png_read_end)              \
    CALL(png_image_write_to_file) CALL(png_image_free)

// The functions the program calls, each under its own name.
struct PngCalls {
    QUIRLO_PNG_CALLS(QUIRLO_CALL_MEMBER)
};

// Loaded on the first call and kept for the life of the program; null when
// the library or one of its functions is missing.
const PngCalls* Png();

}  // namespace platform
