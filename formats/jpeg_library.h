// libjpeg-turbo, loaded the first time a JPEG is read rather than linked:
// the saver with its own pictures reads none, and linking it cost every
// start the time to map and relocate it.
#pragma once

// jpeglib.h needs the standard I/O declarations before it.
#include <cstdio>

#include <jpeglib.h>

#include "platform/library_calls.h"

#define QUIRLO_JPEG_CALLS(CALL)                                                                                       \
    CALL(jpeg_std_error) CALL(jpeg_CreateDecompress) CALL(jpeg_destroy_decompress) CALL(jpeg_mem_src)                \
    CALL(jpeg_read_header) CALL(jpeg_start_decompress) CALL(jpeg_read_scanlines) CALL(jpeg_finish_decompress)

// The functions the JPEG decoder calls, each under its own name.
struct JpegCalls {
    QUIRLO_JPEG_CALLS(QUIRLO_CALL_MEMBER)
};

// Loaded on the first call and kept for the life of the program; null when
// the library or one of its functions is missing.
const JpegCalls* Jpeg();
