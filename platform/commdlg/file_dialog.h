// The file-open dialog behind GetOpenFileName: where a run starts, what the
// name field's text asks for and how a choice is written back; what the
// dialog shows; and the record and procedure of one run. Internal to COMMDLG.
#pragma once

#include <string>
#include <vector>

#include "platform/commdlg/commdlg.h"
#include "platform/commdlg/file_folders.h"
#include "platform/commdlg/file_names.h"
#include "platform/user/resource_types.h"

namespace commdlg {

// The controls' identifiers.
constexpr int kIdFolderPath = 1088;
constexpr int kIdFileList = 1120;
constexpr int kIdFolderList = 1121;
constexpr int kIdFileType = 1136;
constexpr int kIdFileName = 1152;

constexpr char kDefaultCaption[] = "Öffnen";
// What the folder list shows for the way up, and around each folder's name.
constexpr char kParentEntry[] = "[..]";

// ---- Between the caller's record and the dialog -----------------------------

// Where a run starts: the folder shown, the text of the name field, and the
// patterns the file list is filtered with.
struct StartingPoint {
    std::string folder;
    std::string fieldText;
    int filterIndex = 0;  // into the filters; 0 when there are none
    std::vector<std::string> patterns;
    std::string patternText;  // the patterns as the field shows them

    friend bool operator==(const StartingPoint&, const StartingPoint&) = default;
};
// The initial name's folder when it has one that exists, else the initial
// folder the caller gave, else the current folder. A name with wildcards is
// taken as the patterns; no name at all shows the patterns in the field.
StartingPoint StartFrom(const OPENFILENAME& ofn, const std::vector<FileFilter>& filters);

// What the name field's text asks for when the user presses OK.
struct TypedRequest {
    enum class Kind {
        Nothing,        // no text
        Filter,         // patterns (in `folder`, which may be another one)
        Folder,         // a folder to show
        MissingFolder,  // a folder part that names no folder
        File,           // a file, existing or not, to take
    };
    Kind kind = Kind::Nothing;
    std::string path;         // Folder, MissingFolder and File: absolute
    std::string folder;       // Filter: the folder to show the matches of
    std::string patternText;  // Filter: the patterns as typed

    friend bool operator==(const TypedRequest&, const TypedRequest&) = default;
};
TypedRequest InterpretTyped(const std::string& currentFolder, const std::string& text);

// Writes a chosen file into the caller's record: the full path, the name
// alone and the offsets of the name and its extension. False, with nothing
// written, when the path or the name does not fit the caller's buffer.
bool StoreChosenFile(OPENFILENAME& ofn, const std::string& path);
// The path with the default extension added: only to a name without a dot,
// and only when the caller gave a nonempty one.
std::string WithDefaultExtension(const OPENFILENAME& ofn, const std::string& path);

// ---- What the dialog shows ---------------------------------------------------

// The template, with `caption` as the dialog's title.
DialogTemplate OpenFileTemplate(LPCSTR caption);
// Fills the two lists from a listing: the file names, and the folders as
// "[name]" after "[..]" (when `withParent`). Nothing is selected.
void FillFileLists(HWND fileList, HWND folderList, const FolderListing& listing, bool withParent);
// The path as it fits the width in the font: cut from the left behind "…"
// when it is too wide.
std::string FitPathToWidth(HFONT font, const std::string& path, int width);

// ---- One run ------------------------------------------------------------------

// One run of the dialog: the caller's record and what the dialog shows.
struct OpenFileRun {
    OPENFILENAME* pOfn = nullptr;
    std::string caption;
    std::vector<FileFilter> filters;
    StartingPoint start;
    std::string folder;  // shown now
    std::vector<std::string> patterns;
    std::string patternText;
    FolderListing listing;
    bool bWithParent = false;  // the folder list starts with "[..]"
};

// The dialog procedure; WM_INITDIALOG brings the run in lParam.
BOOL OpenFileDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Runs the dialog over the caller's record; TRUE when a file was chosen.
BOOL RunOpenFileDialog(OPENFILENAME& ofn);

}  // namespace commdlg
