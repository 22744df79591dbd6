// The file-open dialog's procedure: filling it when it opens, and what the
// lists, the list of file types and OK do; and GetOpenFileName, which runs it.
// A program that brings its own GetOpenFileName (a test answering for the
// user) refers to nothing here, so it links without the dialog.
#include <unistd.h>

#include "platform/commdlg/file_dialog.h"
#include "platform/user/list_controls.h"
#include "platform/user/user.h"

namespace commdlg {

namespace {

// The run a dialog serves is kept with the dialog, and goes with it.
constexpr char kRunProperty[] = "QuirloOpenFileRun";

OpenFileRun* RunOf(HWND dialog)
{
    return reinterpret_cast<OpenFileRun*>(GetProp(dialog, kRunProperty));
}

std::string TextOf(HWND window)
{
    std::string text(static_cast<std::size_t>(GetWindowTextLength(window)) + 1, '\0');
    text.resize(static_cast<std::size_t>(GetWindowText(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

int SelectionOf(HWND dialog, int id)
{
    return static_cast<int>(SendDlgItemMessage(dialog, id, LB_GETCURSEL, 0, 0));
}

// The name field takes the focus with its whole text selected, ready to be typed over.
void FocusField(HWND dialog)
{
    SendMessage(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, kIdFileName)), TRUE);
}

void SetField(HWND dialog, const std::string& text)
{
    SetDlgItemText(dialog, kIdFileName, text.c_str());
}

void Warn(HWND dialog, const OpenFileRun& run, const std::string& path, const char* message)
{
    MessageBox(dialog, (path + "\n" + message).c_str(), run.caption.c_str(), MB_OK | MB_ICONEXCLAMATION);
    if (IsWindow(dialog)) FocusField(dialog);
}

void ShowFolderPath(HWND dialog, const OpenFileRun& run)
{
    HWND label = GetDlgItem(dialog, kIdFolderPath);
    RECT client;
    GetClientRect(label, &client);
    const auto font = reinterpret_cast<HFONT>(SendMessage(label, WM_GETFONT, 0, 0));
    SetWindowText(label, FitPathToWidth(font, run.folder, client.right).c_str());
}

void ShowFolder(HWND dialog, OpenFileRun& run, const std::string& folder)
{
    run.folder = folder;
    run.bWithParent = folder != "/";
    run.listing = ListFolder(folder, run.patterns);
    FillFileLists(GetDlgItem(dialog, kIdFileList), GetDlgItem(dialog, kIdFolderList), run.listing, run.bWithParent);
    ShowFolderPath(dialog, run);
}

// A folder that has gone since it was listed is reported, and the folder
// shown is listed again without it.
void OpenFolder(HWND dialog, OpenFileRun& run, const std::string& folder)
{
    if (!IsFolder(folder)) {
        ShowFolder(dialog, run, run.folder);
        Warn(dialog, run, folder, "Ordner nicht gefunden.");
        return;
    }
    ShowFolder(dialog, run, folder);
}

void OpenFolderEntry(HWND dialog, OpenFileRun& run, int index)
{
    if (run.bWithParent && index == 0) {
        OpenFolder(dialog, run, ParentFolder(run.folder));
        return;
    }
    const std::size_t at = static_cast<std::size_t>(index - (run.bWithParent ? 1 : 0));
    if (index >= 0 && at < run.listing.folders.size())
        OpenFolder(dialog, run, JoinPath(run.folder, run.listing.folders[at]));
}

std::string FolderOfPath(const std::string& path)
{
    const std::size_t nameAt = NameOffset(path);
    return nameAt <= 1 ? std::string("/") : path.substr(0, nameAt - 1);
}

void TakeFile(HWND dialog, OpenFileRun& run, const std::string& typed)
{
    OPENFILENAME& ofn = *run.pOfn;
    const std::string path = WithDefaultExtension(ofn, typed);
    const bool mustExist = (ofn.Flags & OFN_FILEMUSTEXIST) != 0;
    if ((mustExist || (ofn.Flags & OFN_PATHMUSTEXIST)) && !IsFolder(FolderOfPath(path))) {
        Warn(dialog, run, path, "Pfad nicht gefunden.");
        return;
    }
    if (mustExist && !Exists(path)) {
        Warn(dialog, run, path, "Datei nicht gefunden.");
        return;
    }
    if (!StoreChosenFile(ofn, path)) {
        Warn(dialog, run, path, "Der Dateiname ist zu lang.");
        return;
    }
    // The current folder moves to the chosen file's, unless the caller asked
    // it not to; where that fails the choice stands all the same.
    if (!(ofn.Flags & OFN_NOCHANGEDIR)) {
        [[maybe_unused]] const int moved = chdir(FolderOfPath(path).c_str());
    }
    EndDialog(dialog, IDOK);
}

void ApplyPatterns(HWND dialog, OpenFileRun& run, const std::string& folder, const std::string& patternText)
{
    run.patternText = patternText;
    run.patterns = SplitPatterns(patternText);
    ShowFolder(dialog, run, folder);
    SetField(dialog, patternText);
    FocusField(dialog);
}

void TakeTypedText(HWND dialog, OpenFileRun& run)
{
    const TypedRequest request = InterpretTyped(run.folder, TextOf(GetDlgItem(dialog, kIdFileName)));
    switch (request.kind) {
        case TypedRequest::Kind::Nothing:
            return;
        case TypedRequest::Kind::Filter:
            ApplyPatterns(dialog, run, request.folder, request.patternText);
            return;
        case TypedRequest::Kind::Folder:
            OpenFolder(dialog, run, request.path);
            SetField(dialog, run.patternText);
            FocusField(dialog);
            return;
        case TypedRequest::Kind::MissingFolder:
            Warn(dialog, run, request.path, "Ordner nicht gefunden.");
            return;
        case TypedRequest::Kind::File:
            TakeFile(dialog, run, request.path);
            return;
    }
}

const std::string* SelectedFile(HWND dialog, const OpenFileRun& run)
{
    const int index = SelectionOf(dialog, kIdFileList);
    if (index < 0 || static_cast<std::size_t>(index) >= run.listing.files.size()) return nullptr;
    return &run.listing.files[static_cast<std::size_t>(index)];
}

// OK, or Enter anywhere: in the folder list it opens the selected folder; on
// a file chosen in the file list it takes that file by its own name, which
// may hold characters a typed name would be read differently for.
void OnOK(HWND dialog, OpenFileRun& run)
{
    HWND focus = GetFocus();
    if (focus == GetDlgItem(dialog, kIdFolderList)) {
        const int index = SelectionOf(dialog, kIdFolderList);
        if (index >= 0) {
            OpenFolderEntry(dialog, run, index);
            return;
        }
    }
    const std::string* file = SelectedFile(dialog, run);
    if (file && TextOf(GetDlgItem(dialog, kIdFileName)) == *file) {
        TakeFile(dialog, run, JoinPath(run.folder, *file));
        return;
    }
    TakeTypedText(dialog, run);
}

void OnFileList(HWND dialog, OpenFileRun& run, WORD code)
{
    const std::string* file = SelectedFile(dialog, run);
    if (!file) return;
    if (code == LBN_SELCHANGE) SetField(dialog, *file);
    if (code == LBN_DBLCLK) TakeFile(dialog, run, JoinPath(run.folder, *file));
}

void OnFileType(HWND dialog, OpenFileRun& run)
{
    const int index = static_cast<int>(SendDlgItemMessage(dialog, kIdFileType, CB_GETCURSEL, 0, 0));
    if (index < 0 || static_cast<std::size_t>(index) >= run.filters.size()) return;
    const FileFilter& filter = run.filters[static_cast<std::size_t>(index)];
    run.patterns = PatternsOf(filter);
    run.patternText = PatternTextOf(filter);
    // A file name the user typed stays; patterns make way for the new ones.
    const std::string field = TextOf(GetDlgItem(dialog, kIdFileName));
    if (TrimBlanks(field).empty() || HasWildcards(field)) SetField(dialog, run.patternText);
    ShowFolder(dialog, run, run.folder);
}

bool OnCommand(HWND dialog, OpenFileRun& run, WORD id, WORD code)
{
    switch (id) {
        case IDOK:
            OnOK(dialog, run);
            return true;
        case IDCANCEL:
            EndDialog(dialog, IDCANCEL);
            return true;
        case kIdFileList:
            OnFileList(dialog, run, code);
            return true;
        case kIdFolderList:
            if (code == LBN_DBLCLK) OpenFolderEntry(dialog, run, SelectionOf(dialog, kIdFolderList));
            return true;
        case kIdFileType:
            if (code == CBN_SELCHANGE) OnFileType(dialog, run);
            return true;
        default:
            return false;
    }
}

void OnInitDialog(HWND dialog, OpenFileRun& run)
{
    for (const FileFilter& filter : run.filters)
        SendDlgItemMessage(dialog, kIdFileType, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(filter.description.c_str()));
    if (!run.filters.empty())
        SendDlgItemMessage(dialog, kIdFileType, CB_SETCURSEL, static_cast<WPARAM>(run.start.filterIndex), 0);
    run.patterns = run.start.patterns;
    run.patternText = run.start.patternText;
    SetField(dialog, run.start.fieldText);
    ShowFolder(dialog, run, run.start.folder);
}

}  // namespace

BOOL OpenFileDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        auto* run = reinterpret_cast<OpenFileRun*>(lParam);
        if (!run) return TRUE;
        SetProp(dialog, kRunProperty, reinterpret_cast<HANDLE>(run));
        OnInitDialog(dialog, *run);
        return TRUE;  // the name field, the first tab stop, gets the focus with its text selected
    }
    if (message == WM_NCDESTROY) {
        RemoveProp(dialog, kRunProperty);
        return FALSE;
    }
    OpenFileRun* run = RunOf(dialog);
    if (!run || message != WM_COMMAND) return FALSE;
    const DWORD command = static_cast<DWORD>(wParam);
    return OnCommand(dialog, *run, LOWORD(command), HIWORD(command)) ? TRUE : FALSE;
}

BOOL RunOpenFileDialog(OPENFILENAME& ofn)
{
    OpenFileRun run;
    run.pOfn = &ofn;
    run.caption = ofn.lpstrTitle && *ofn.lpstrTitle ? ofn.lpstrTitle : kDefaultCaption;
    run.filters = ParseFilter(ofn.lpstrFilter);
    run.start = StartFrom(ofn, run.filters);
    const DialogTemplate dialogTemplate = OpenFileTemplate(run.caption.c_str());
    const int result = DialogBoxIndirectParam(ofn.hInstance, &dialogTemplate, ofn.hwndOwner, OpenFileDialogProc,
                                              reinterpret_cast<LPARAM>(&run));
    return result == IDOK ? TRUE : FALSE;
}

}  // namespace commdlg

namespace {

bool IsValidRequest(const OPENFILENAME* lpofn)
{
    return lpofn && lpofn->lStructSize == sizeof(OPENFILENAME) && lpofn->lpstrFile && lpofn->nMaxFile > 0;
}

}  // namespace

BOOL GetOpenFileName(LPOPENFILENAME lpofn)
{
    if (!IsValidRequest(lpofn)) return FALSE;
    return commdlg::RunOpenFileDialog(*lpofn);
}
