// A stand-in for the file-open dialog, linked into the test in place of the
// platform's: it records each request and answers as the test tells it, as
// if the user had chosen that file or cancelled.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/commdlg/commdlg.h"

namespace testing_support {

struct FileRequest {
    HWND hwndOwner = nullptr;
    std::vector<std::string> filter;  // the texts of the list, up to the empty one
    DWORD nFilterIndex = 0;
    std::string initialFile;
    DWORD nMaxFile = 0;
    DWORD Flags = 0;
    std::optional<std::string> defExt;  // none: null
};

// The requests since the last ChooseFile.
std::vector<FileRequest>& FileRequests();
// The answer to the next requests: a path, or none for a cancelled dialog.
void ChooseFile(std::optional<std::string> path);

}  // namespace testing_support
