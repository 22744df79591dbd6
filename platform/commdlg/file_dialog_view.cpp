// What the file-open dialog shows: its template (the name field over the
// matching files on the left, the current folder over its folders in the
// middle, the list of file types along the bottom, OK and "Abbrechen" on the
// right), its two lists and its folder line.
#include "platform/commdlg/file_dialog.h"
#include "platform/gdi/surface.h"
#include "platform/gdi/text.h"
#include "platform/user/list_controls.h"
#include "platform/user/styles.h"
#include "platform/user/user.h"
#include "platform/utf8.h"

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

constexpr char kEllipsis[] = "\xE2\x80\xA6";

class TextMeasure {
public:
    explicit TextMeasure(HFONT font) : m_surface(1, 1), m_dc(CreateSurfaceDC(m_surface))
    {
        if (m_dc && font) SelectObject(m_dc, font);
    }
    ~TextMeasure()
    {
        if (m_dc) DeleteSurfaceDC(m_dc);
    }
    TextMeasure(const TextMeasure&) = delete;
    TextMeasure& operator=(const TextMeasure&) = delete;

    int Width(const std::string& text) const
    {
        SIZE size{0, 0};
        if (m_dc) GetTextExtentPoint(m_dc, text.data(), static_cast<int>(text.size()), &size);
        return size.cx;
    }

private:
    Surface m_surface;
    HDC m_dc;
};

void Add(HWND list, const std::string& text)
{
    SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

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

void FillFileLists(HWND fileList, HWND folderList, const FolderListing& listing, bool withParent)
{
    SendMessage(fileList, LB_RESETCONTENT, 0, 0);
    for (const std::string& file : listing.files)
        Add(fileList, file);
    SendMessage(folderList, LB_RESETCONTENT, 0, 0);
    if (withParent) Add(folderList, kParentEntry);
    for (const std::string& folder : listing.folders)
        Add(folderList, "[" + folder + "]");
}

std::string FitPathToWidth(HFONT font, const std::string& path, int width)
{
    const TextMeasure measure(font);
    if (width <= 0 || measure.Width(path) <= width) return path;
    std::vector<std::size_t> starts;
    for (std::size_t at = 0; at < path.size(); at = utf8::NextCharacterEnd(path, at))
        starts.push_back(at);
    // The longer the end kept, the wider: the first start whose end fits is the one.
    std::size_t low = 1, high = starts.size();
    while (low < high) {
        const std::size_t middle = (low + high) / 2;
        if (measure.Width(kEllipsis + path.substr(starts[middle])) <= width)
            high = middle;
        else
            low = middle + 1;
    }
    return low < starts.size() ? kEllipsis + path.substr(starts[low]) : std::string(kEllipsis);
}

}  // namespace commdlg
