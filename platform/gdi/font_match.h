// Finding the installed face for a logical font, and keeping the faces that
// were loaded so that creating the same font again costs nothing. Internal to
// GDI.
#pragma once

#include <memory>
#include <string>

#include "platform/gdi/font_face.h"

namespace gdi {

// "MS Sans Serif" is drawn with the strikes of its bitmap font file,
// sserife.fon, read from this folder, or from the folder the environment
// variable names; a size the file has no strike for, or a missing file, gets
// the face fontconfig matches for the name.
constexpr char kDefaultBitmapFontFolder[] = "/usr/share/wine/fonts";
constexpr char kBitmapFontFolderVariable[] = "QUIRLO_BITMAP_FONT_DIR";

struct FontRequest {
    std::string faceName;  // empty: the default sans-serif
    FontSize size;
    int weight = 400;
    bool italic = false;
};

// The loaded face that best matches the request, or null when no face at all
// can be loaded. A face name that is not installed gets the sans-serif face.
std::shared_ptr<FontFace> AcquireFontFace(const FontRequest& request);

}  // namespace gdi
