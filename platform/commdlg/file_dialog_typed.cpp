// What the text in the file-open dialog's name field asks for: patterns
// (perhaps in another folder) filter the list, a folder is opened, anything
// else is a file, taken as it stands, relative to the folder shown.
#include "platform/commdlg/file_dialog.h"

namespace commdlg {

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

}  // namespace commdlg
