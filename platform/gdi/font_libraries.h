// FreeType and fontconfig, loaded the first time a font is opened or looked
// for rather than linked: the saver's run draws no text, and linking them
// (with the compression and XML libraries under them) cost every start the
// time to map and relocate them. Internal to GDI.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_DRIVER_H
#include FT_MODULE_H
#include FT_TRUETYPE_TABLES_H
#include FT_WINFONTS_H
#include <fontconfig/fontconfig.h>

#include "platform/library_calls.h"

namespace gdi {

#define QUIRLO_FREETYPE_CALLS(CALL)                                                                                   \
    CALL(FT_Init_FreeType) CALL(FT_Done_FreeType) CALL(FT_Property_Set) CALL(FT_New_Face) CALL(FT_Done_Face)         \
    CALL(FT_Set_Pixel_Sizes) CALL(FT_Select_Size) CALL(FT_Set_Charmap) CALL(FT_Get_Char_Index) CALL(FT_Load_Glyph)   \
    CALL(FT_Render_Glyph) CALL(FT_Get_Sfnt_Table) CALL(FT_Get_WinFNT_Header)

#define QUIRLO_FONTCONFIG_CALLS(CALL)                                                                                 \
    CALL(FcInit) CALL(FcPatternCreate) CALL(FcPatternDestroy) CALL(FcPatternAddString) CALL(FcPatternAddInteger)     \
    CALL(FcPatternAddBool) CALL(FcPatternGetString) CALL(FcPatternGetInteger) CALL(FcConfigSubstitute)               \
    CALL(FcDefaultSubstitute) CALL(FcFontMatch) CALL(FcWeightFromOpenType)

// The functions GDI calls, each under its own name.
struct FreeTypeCalls {
    QUIRLO_FREETYPE_CALLS(QUIRLO_CALL_MEMBER)
};
struct FontconfigCalls {
    QUIRLO_FONTCONFIG_CALLS(QUIRLO_CALL_MEMBER)
};

// The library's functions, loaded on the first call and kept for the life
// of the program; null when the library or one of its functions is missing,
// so that no font opens and no text is drawn, as without font files.
const FreeTypeCalls* FreeType();
const FontconfigCalls* Fontconfig();

}  // namespace gdi
