// The file-open dialog's lists and its folder line.
#include "platform/commdlg/file_dialog.h"
#include "platform/gdi/surface.h"
#include "platform/gdi/text.h"
#include "platform/user/list_controls.h"
#include "platform/user/user.h"

namespace commdlg {

namespace {

constexpr char kEllipsis[] = "\xE2\x80\xA6";

// Measures text through a device context of its own; nothing is drawn, so a surface of one pixel
// is enough.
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
    // A copy would delete the same device context a second time.
    TextMeasure(const TextMeasure&) = delete;
    TextMeasure& operator=(const TextMeasure&) = delete;

    // Without a device context the width is 0, so FitPathToWidth returns its path uncut.
    int Width(const std::string& text) const
    {
        SIZE size{0, 0};
        if (m_dc) GetTextExtentPoint(m_dc, text.data(), static_cast<int>(text.size()), &size);
        return size.cx;
    }

private:
    // Declared before m_dc because members are initialised in this order and the context is
    // created on the surface.
    Surface m_surface;
    HDC m_dc;
};

void Add(HWND list, const std::string& text)
{
    SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

}  // namespace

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
    // Cuts are made only at these character starts, so a multi-byte character is never split.
    std::vector<std::size_t> starts;
    for (std::size_t at = 0; at < path.size(); at = NextCharacter(path, at))
        starts.push_back(at);
    // The longer the end kept, the wider: the first start whose end fits is the one.
    std::size_t low = 1, high = starts.size();
    // Index 0 is left out, as the whole path is known to be too wide. With five characters and the
    // first fit at 3, the range goes 1-5, 1-3, 3-3.
    while (low < high) {
        const std::size_t middle = (low + high) / 2;
        if (measure.Width(kEllipsis + path.substr(starts[middle])) <= width)
            high = middle;
        else
            low = middle + 1;
    }
    // When not even the last character fits, the ellipsis stands alone, whatever its own width.
    return low < starts.size() ? kEllipsis + path.substr(starts[low]) : std::string(kEllipsis);
}

}  // namespace commdlg
