// Matching logical fonts to installed faces: the bitmap faces of the
// platform's own fonts by file name, everything else with fontconfig; and the
// cache of loaded faces.
#include "platform/gdi/font_match.h"


#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <tuple>

#include "platform/gdi/font_libraries.h"
#include "platform/gdi/gdi_state.h"

namespace gdi {

namespace {

struct FaceFile {
    std::string path;
    int index = 0;
};

// Asks fontconfig for the scalable face nearest to the family, weight and
// slant. Fontconfig itself substitutes a generic family for a name it does not
// know; naming "sans-serif" as the second choice makes sure an unknown name
// never lands on a serif or symbol face.
bool MatchFaceFile(const std::string& family, int weight, bool italic, FaceFile& file)
{
    static const FontconfigCalls* const fc = Fontconfig();
    static const bool ready = fc && fc->FcInit() == FcTrue;
    if (!ready) return false;
    FcPattern* pattern = fc->FcPatternCreate();
    if (!pattern) return false;
    if (!family.empty()) fc->FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    fc->FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    fc->FcPatternAddInteger(pattern, FC_WEIGHT, fc->FcWeightFromOpenType(std::clamp(weight, 1, 1000)));
    fc->FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    fc->FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    fc->FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    fc->FcDefaultSubstitute(pattern);

    FcResult result = FcResultNoMatch;
    FcPattern* match = fc->FcFontMatch(nullptr, pattern, &result);
    fc->FcPatternDestroy(pattern);
    if (!match) return false;
    FcChar8* path = nullptr;
    int index = 0;
    bool found = fc->FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path;
    if (found) {
        if (fc->FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
        file.path = reinterpret_cast<const char*>(path);
        file.index = index;
    }
    fc->FcPatternDestroy(match);
    return found;
}

std::string Folded(const std::string& name)
{
    std::string folded = name;
    for (char& c : folded)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return folded;
}

// The bitmap font files of the platform's own faces. Fontconfig does not list
// them (they lie outside its folders, and distributions commonly reject
// bitmap faces), so they are opened from their folder by name.
struct BitmapFontFile {
    const char* foldedFaceName;
    const char* fileName;  // the strikes of the ANSI code page
};
constexpr BitmapFontFile kBitmapFontFiles[] = {{"ms sans serif", "sserife.fon"}};

const char* BitmapFontFileFor(const std::string& foldedFaceName)
{
    for (const BitmapFontFile& file : kBitmapFontFiles)
        if (foldedFaceName == file.foldedFaceName) return file.fileName;
    return nullptr;
}

std::string BitmapFontFolder()
{
    const char* folder = std::getenv(kBitmapFontFolderVariable);
    return folder && *folder ? folder : kDefaultBitmapFontFolder;
}

// The strikes are upright; a slanted style comes from a scalable face rather
// than from a strike slanted by rule. Bold ones are made from the regular
// strike, as bitmap faces have always been.
bool HasStrikeStyle(bool italic)
{
    return !italic;
}


}  // namespace

// The faces loaded for fonts, so that making the same font again costs nothing.
class FaceCache {
public:
    std::shared_ptr<FontFace> Acquire(const FontRequest& request)
    {
        const int weight = request.weight <= 0 ? 400 : request.weight;
        const std::string faceName = Folded(request.faceName);
        const char* bitmapFile = HasStrikeStyle(request.italic) ? BitmapFontFileFor(faceName) : nullptr;
        const std::string bitmapPath = bitmapFile ? BitmapFontFolder() + '/' + bitmapFile : std::string();
        const auto key = std::make_tuple(faceName, bitmapPath, request.size.pixels, request.size.isCellHeight, weight,
                                         request.italic);
        auto found = m_faces.find(key);
        if (found != m_faces.end()) return found->second;

        std::shared_ptr<FontFace> face;
        if (!bitmapPath.empty()) face = LoadStrike(bitmapPath, request, weight);
        if (!face) face = Load(request.faceName, request.size, weight, request.italic);
        if (!face && !request.faceName.empty()) face = Load("", request.size, weight, request.italic);
        // Failures are not kept: a face that could not be loaded now is
        // tried again next time rather than being remembered as missing.
        if (face) m_faces.emplace(key, face);
        return face;
    }

private:
    std::shared_ptr<FontFace> Load(const std::string& family, FontSize size, int weight, bool italic,
                                   GlyphRendering rendering = GlyphRendering::Smooth)
    {
        if (!m_library) m_library = OpenFreeTypeLibrary();
        FaceFile file;
        if (!m_library || !MatchFaceFile(family, weight, italic, file)) return nullptr;
        return FontFace::Open(m_library, file.path, file.index, size, weight, italic, rendering);
    }

    // The strike of the request's size, with the face fontconfig matches for
    // the same name as the source of the characters the strike lacks; that
    // one is drawn in two levels too, so a line in the strike stays crisp
    // whatever it holds.
    std::shared_ptr<FontFace> LoadStrike(const std::string& path, const FontRequest& request, int weight)
    {
        if (!m_library) m_library = OpenFreeTypeLibrary();
        if (!m_library) return nullptr;
        std::shared_ptr<FontFace> fallback =
            Load(request.faceName, request.size, weight, false, GlyphRendering::TwoLevel);
        return FontFace::OpenStrike(m_library, path, request.size, weight, std::move(fallback));
    }

    std::shared_ptr<FreeTypeLibrary> m_library;
    // By face name, bitmap font file (empty: none), size, weight and slant.
    std::map<std::tuple<std::string, std::string, int, bool, int, bool>, std::shared_ptr<FontFace>> m_faces;
};

std::shared_ptr<FontFace> AcquireFontFace(const FontRequest& request)
{
    std::shared_ptr<FaceCache>& faces = CurrentState().faces;
    if (!faces) faces = std::make_shared<FaceCache>();
    return faces->Acquire(request);
}

}  // namespace gdi
