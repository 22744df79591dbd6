// The chosen file, written into the caller's record.
#include <algorithm>
#include <cstring>

#include "platform/commdlg/file_dialog.h"

namespace commdlg {

namespace {

WORD ToWord(std::size_t value)
{
    return static_cast<WORD>(std::min<std::size_t>(value, 0xFFFF));
}

// The platform's rule: the offset of the extension after the last dot of the
// name; the terminator's offset when the name has no dot, 0 when it ends in one.
WORD ExtensionOffset(const std::string& path, std::size_t nameAt)
{
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || dot < nameAt) return ToWord(path.size());
    if (dot + 1 == path.size()) return 0;
    return ToWord(dot + 1);
}

}  // namespace

std::string WithDefaultExtension(const OPENFILENAME& ofn, const std::string& path)
{
    if (!ofn.lpstrDefExt || !*ofn.lpstrDefExt) return path;
    if (path.find('.', NameOffset(path)) != std::string::npos) return path;
    return path + "." + ofn.lpstrDefExt;
}

bool StoreChosenFile(OPENFILENAME& ofn, const std::string& path)
{
    const std::size_t nameAt = NameOffset(path);
    const std::size_t nameLength = path.size() - nameAt;
    if (!ofn.lpstrFile || path.size() + 1 > ofn.nMaxFile) return false;
    const bool wantsTitle = ofn.lpstrFileTitle && ofn.nMaxFileTitle > 0;
    if (wantsTitle && nameLength + 1 > ofn.nMaxFileTitle) return false;
    std::memcpy(ofn.lpstrFile, path.c_str(), path.size() + 1);
    if (wantsTitle) std::memcpy(ofn.lpstrFileTitle, path.c_str() + nameAt, nameLength + 1);
    ofn.nFileOffset = ToWord(nameAt);
    ofn.nFileExtension = ExtensionOffset(path, nameAt);
    return true;
}

}  // namespace commdlg
