/*
 * Plays the file-open dialog from a stored choice. ChooseFile sets that choice and empties the
 * log; each GetOpenFileName then logs its request before answering, so refused calls are logged
 * too.
 */
#include "tests/dialogs/chosen_file.h"

#include <cstring>

namespace testing_support {

namespace {

std::optional<std::string>& Answer()
{
    static std::optional<std::string> answer;
    return answer;
}

std::vector<std::string> FilterTexts(LPCSTR filter)
{
    std::vector<std::string> texts;
    // An empty text ends the list: "A\0*.a\0\0" gives two texts, a null filter none.
    for (LPCSTR p = filter; p && *p; p += std::strlen(p) + 1)
        texts.emplace_back(p);
    return texts;
}

}  // namespace

std::vector<FileRequest>& FileRequests()
{
    static std::vector<FileRequest> requests;
    return requests;
}

void ChooseFile(std::optional<std::string> path)
{
    Answer() = std::move(path);
    FileRequests().clear();
}

}  // namespace testing_support

BOOL GetOpenFileName(LPOPENFILENAME lpofn)
{
    using namespace testing_support;
    FileRequest request;
    request.hwndOwner = lpofn->hwndOwner;
    request.filter = FilterTexts(lpofn->lpstrFilter);
    request.nFilterIndex = lpofn->nFilterIndex;
    request.initialFile = lpofn->lpstrFile;
    request.nMaxFile = lpofn->nMaxFile;
    request.Flags = lpofn->Flags;
    if (lpofn->lpstrDefExt) request.defExt = lpofn->lpstrDefExt;
    FileRequests().push_back(request);
    const std::optional<std::string>& answer = Answer();
    // The size counts the closing null: with 260, 259 bytes fit and 260 return FALSE like a
    // cancel, the buffer untouched.
    if (!answer || answer->size() + 1 > lpofn->nMaxFile) return FALSE;
    std::memcpy(lpofn->lpstrFile, answer->c_str(), answer->size() + 1);
    return TRUE;
}
