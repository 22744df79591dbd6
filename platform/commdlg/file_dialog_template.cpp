// The file-open dialog's template: the name field over the matching files
// on the left, the current folder over its folders in the middle, the list
// of file types along the bottom, OK and "Abbrechen" on the right.
#include "platform/commdlg/file_dialog.h"
#include "platform/user/list_controls.h"
#include "platform/user/styles.h"

namespace commdlg {

namespace {

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kLabel = kChild | SS_LEFT | WS_GROUP;
constexpr DWORD kList = kChild | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY;
constexpr std::int16_t kNoId = -1;

constexpr DialogItemTemplate kItems[] = {
    {"Static", "Datei&name:", 0, kNoId, kLabel, 6, 6, 92, 9},
    {"Edit", "", 0, kIdFileName, kChild | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | WS_GROUP, 6, 16, 92, 12},
    {"ListBox", "", 0, kIdFileList, kList, 6, 32, 92, 72},
    {"Static", "&Ordner:", 0, kNoId, kLabel, 106, 6, 92, 9},
    {"Static", "", 0, kIdFolderPath, kChild | SS_LEFT | SS_NOPREFIX, 106, 18, 92, 9},
    {"ListBox", "", 0, kIdFolderList, kList | WS_GROUP, 106, 32, 92, 72},
    {"Static", "Datei&typ:", 0, kNoId, kLabel, 6, 108, 92, 9},
    // The height includes the open list of file types.
    {"ComboBox", "", 0, kIdFileType, kChild | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP, 6, 118, 192, 52},
    {"Button", "OK", 0, IDOK, kChild | BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 206, 16, 50, 14},
    {"Button", "Abbrechen", 0, IDCANCEL, kChild | BS_PUSHBUTTON | WS_TABSTOP, 206, 34, 50, 14},
};

}  // namespace

DialogTemplate OpenFileTemplate(LPCSTR caption)
{
    return DialogTemplate{WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
                          8,
                          24,
                          262,
                          136,
                          caption,
                          8,
                          "MS Sans Serif",
                          kItems};
}

}  // namespace commdlg
