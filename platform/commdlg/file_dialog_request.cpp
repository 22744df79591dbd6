// Between the caller's record and the dialog: where a run starts, what the
// text in the name field asks for, and the chosen file written back.
#include <algorithm>
#include <cstring>

#include "platform/commdlg/file_dialog.h"

namespace commdlg {

namespace {

// The text the caller's buffer holds, never read past its size.
std::string InitialName(const OPENFILENAME& ofn)
{
    if (!ofn.lpstrFile || ofn.nMaxFile == 0) return {};
    const void* end = std::memchr(ofn.lpstrFile, '\0', ofn.nMaxFile);
    const std::size_t length =
        end ? static_cast<std::size_t>(static_cast<const char*>(end) - ofn.lpstrFile) : ofn.nMaxFile;
    return std::string(ofn.lpstrFile, length);
}

std::string BaseFolder(const OPENFILENAME& ofn)
{
    const std::string current = CurrentFolder();
    if (ofn.lpstrInitialDir && *ofn.lpstrInitialDir) {
        const std::string initial = ResolvePath(current, ofn.lpstrInitialDir);
        if (IsFolder(initial)) return initial;
    }
    return current;
}

WORD ToWord(std::size_t value)
{
    return static_cast<WORD>(std::min<std::size_t>(value, 0xFFFF));
}

// The offset of the extension, after the last dot of the name; the
// terminator's offset when the name has no dot, 0 when it ends in one.
WORD ExtensionOffset(const std::string& path, std::size_t nameAt)
{
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || dot < nameAt) return ToWord(path.size());
    if (dot + 1 == path.size()) return 0;
    return ToWord(dot + 1);
}

}  // namespace

StartingPoint StartFrom(const OPENFILENAME& ofn, const std::vector<FileFilter>& filters)
{
    StartingPoint start;
    const std::size_t count = filters.size();
    if (ofn.nFilterIndex >= 1 && ofn.nFilterIndex <= count) start.filterIndex = static_cast<int>(ofn.nFilterIndex - 1);
    if (count > 0) {
        start.patterns = PatternsOf(filters[static_cast<std::size_t>(start.filterIndex)]);
        start.patternText = PatternTextOf(filters[static_cast<std::size_t>(start.filterIndex)]);
    } else {
        start.patternText = "*.*";
    }

    const std::string initial = InitialName(ofn);
    const std::size_t nameAt = NameOffset(initial);
    const std::string name = initial.substr(nameAt);
    start.folder = BaseFolder(ofn);
    bool folderMissing = false;
    if (nameAt > 0) {
        const std::string folder = ResolvePath(start.folder, initial.substr(0, nameAt));
        if (IsFolder(folder))
            start.folder = folder;
        else
            folderMissing = true;
    }
    if (folderMissing) {
        // Kept whole, so OK gives back what the caller had.
        start.fieldText = initial;
    } else if (HasWildcards(name)) {
        start.patterns = SplitPatterns(name);
        start.patternText = start.fieldText = name;
    } else {
        start.fieldText = name.empty() ? start.patternText : name;
    }
    return start;
}

// Patterns (perhaps in another folder) filter the list, a folder is opened,
// anything else is a file, taken as it stands, relative to the folder shown.
TypedRequest InterpretTyped(const std::string& currentFolder, const std::string& text)
{
    TypedRequest request;
    if (TrimBlanks(text).empty()) return request;
    const std::size_t nameAt = NameOffset(text);
    const std::string name = text.substr(nameAt);
    if (HasWildcards(name)) {
        request.folder = nameAt > 0 ? ResolvePath(currentFolder, text.substr(0, nameAt)) : currentFolder;
        if (!IsFolder(request.folder)) {
            request.kind = TypedRequest::Kind::MissingFolder;
            request.path = request.folder;
            return request;
        }
        request.kind = TypedRequest::Kind::Filter;
        request.patternText = name;
        return request;
    }
    request.path = ResolvePath(currentFolder, text);
    if (IsFolder(request.path))
        request.kind = TypedRequest::Kind::Folder;
    else if (name.empty())
        request.kind = TypedRequest::Kind::MissingFolder;  // "name/" asks for a folder
    else
        request.kind = TypedRequest::Kind::File;
    return request;
}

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
