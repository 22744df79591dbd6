// The file-open dialog run on a headless screen over a window of the test,
// on folders made in the test: scripted input, with list items addressed by
// name ("ITEM(list,index)") where the script needs a point on the screen, and
// probes that see what the dialog (or a message box over it) shows.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/commdlg/file_dialog.h"
#include "platform/user/list_controls.h"
#include "platform/user/window_record.h"
#include "tests/dialogs/dialog_probe.h"
#include "tests/support/headless_session.h"
#include "tests/support/temp_dir.h"

namespace testing_support {

// The configuration dialog's picture filter, with its bars made terminators.
inline std::string PictureFilterList()
{
    std::string filter =
        "Rasterbilder (*.bmp;*.dib;*.pcx;*.gif) | *.bmp;*.dib;*.pcx;*.gif |Photo CD (*.pcd) | *.pcd |Alle Dateien "
        "(*.*) "
        "| *.* ||";
    std::replace(filter.begin(), filter.end(), '|', '\0');
    filter.push_back('\0');
    return filter;
}

// What the screen showed of the dialog at one moment.
struct DialogView {
    bool bOpen = false;
    std::string caption;
    std::string field;
    std::string folder;  // the folder line
    std::vector<std::string> files;
    std::vector<std::string> folders;
    std::string fileType;
    std::string message;  // the texts of a message box over the dialog, joined by '|'
};

inline std::vector<std::string> ListTexts(HWND list)
{
    std::vector<std::string> texts;
    const int count = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        std::string text(static_cast<std::size_t>(SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0)) + 1,
                         '\0');
        text.resize(static_cast<std::size_t>(
            SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()))));
        texts.push_back(text);
    }
    return texts;
}

// The file dialog among the top-level windows: the one with a name field.
inline HWND FindFileDialog()
{
    for (HWND top : user::TopLevelWindows())
        if (GetDlgItem(top, commdlg::kIdFileName)) return top;
    return nullptr;
}

inline DialogView ViewFileDialog()
{
    DialogView view;
    HWND dialog = FindFileDialog();
    if (!dialog) return view;
    view.bOpen = true;
    view.caption = WindowText(dialog);
    view.field = WindowText(GetDlgItem(dialog, commdlg::kIdFileName));
    view.folder = WindowText(GetDlgItem(dialog, commdlg::kIdFolderPath));
    view.files = ListTexts(GetDlgItem(dialog, commdlg::kIdFileList));
    view.folders = ListTexts(GetDlgItem(dialog, commdlg::kIdFolderList));
    view.fileType = WindowText(GetDlgItem(dialog, commdlg::kIdFileType));
    HWND active = GetActiveWindow();
    if (active && active != dialog)
        for (const std::string& text : ControlTexts(active))
            view.message += (view.message.empty() ? "" : "|") + text;
    return view;
}

// A point of a list item on the screen, as "X Y".
inline std::string ItemOnScreen(int listId, int index)
{
    HWND list = GetDlgItem(FindFileDialog(), listId);
    RECT rect{};
    if (!list || SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&rect)) < 0)
        return "-1 -1";
    const POINT origin = user::ScreenOrigin(*user::LookUpWindow(list));
    return std::to_string(origin.x + (rect.left + rect.right) / 2) + " " +
           std::to_string(origin.y + (rect.top + rect.bottom) / 2);
}

class FileDialogFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        Probes::Clear();
        m_owner = CreateRecordingWindow(0, 0, 800, 600, WS_POPUP | WS_VISIBLE);
        ASSERT_NE(m_owner, nullptr);
    }
    void TearDown() override { Probes::Clear(); }

    std::string Path(const std::string& below) const { return below.empty() ? m_root : m_root + "/" + below; }
    void Folder(const std::string& below) const { ASSERT_EQ(::mkdir(Path(below).c_str(), 0755), 0) << below; }
    void File(const std::string& below) const { WriteFile(Path(below), "x"); }
    // "@" in a text stands for the test's folder.
    std::string Expand(std::string text) const
    {
        for (std::size_t at; (at = text.find('@')) != std::string::npos;)
            text.replace(at, 1, m_root);
        return text;
    }

    // Runs GetOpenFileName on the initial name with the script. A line whose
    // event is "move ITEM(ID,INDEX)" moves to that item of list ID; the
    // script from that line on is loaded once the dialog shows the lists.
    BOOL Run(const std::string& initial, const std::string& script,
             DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT)
    {
        std::strncpy(m_file, Expand(initial).c_str(), sizeof m_file - 1);
        m_filter = PictureFilterList();
        m_ofn = OPENFILENAME{};
        m_ofn.lStructSize = sizeof m_ofn;
        m_ofn.hwndOwner = m_owner;
        m_ofn.lpstrFilter = m_filter.c_str();
        m_ofn.nFilterIndex = 1;
        m_ofn.lpstrFile = m_file;
        m_ofn.nMaxFile = sizeof m_file;
        m_ofn.lpstrFileTitle = m_title;
        m_ofn.nMaxFileTitle = sizeof m_title;
        m_ofn.Flags = flags;
        m_ofn.lpstrDefExt = "";
        m_ofn.lpstrTitle = m_title_text.empty() ? nullptr : m_title_text.c_str();
        LoadScriptInParts(Expand(script));
        Probes::Arm(m_owner, m_session.Screen().Now());
        return GetOpenFileName(&m_ofn);
    }

    void LookAt(int atMs, DialogView* view)
    {
        Probes::At(static_cast<std::uint64_t>(atMs), [view] { *view = ViewFileDialog(); });
    }

    TempDir m_dir;
    std::string m_root = std::filesystem::canonical(m_dir.path()).string();
    ScopedCurrentDir m_cwd{m_dir.path()};
    HeadlessSession m_session{ScreenOptions(800, 600, 20000)};
    HWND m_owner = nullptr;
    std::string m_filter;
    std::string m_title_text;
    OPENFILENAME m_ofn{};
    char m_file[260] = {};
    char m_title[260] = {};

private:
    void LoadScriptInParts(const std::string& script)
    {
        std::istringstream lines(script);
        std::string now, later;
        int laterFrom = -1;
        for (std::string line; std::getline(lines, line);) {
            const bool addressed = line.find("ITEM(") != std::string::npos;
            if (addressed && laterFrom < 0) laterFrom = std::stoi(line);
            (laterFrom < 0 ? now : later) += line + "\n";
        }
        m_session.Script(now);
        if (laterFrom < 0) return;
        HeadlessSession* session = &m_session;
        Probes::At(static_cast<std::uint64_t>(std::max(laterFrom - 5, 0)), [session, later] {
            std::string resolved = later;
            for (std::size_t at; (at = resolved.find("ITEM(")) != std::string::npos;) {
                const std::size_t comma = resolved.find(',', at), end = resolved.find(')', comma);
                const int list = std::stoi(resolved.substr(at + 5, comma - at - 5));
                const int index = std::stoi(resolved.substr(comma + 1, end - comma - 1));
                resolved.replace(at, end - at + 1, ItemOnScreen(list, index));
            }
            session->Script(resolved);
        });
    }
};

}  // namespace testing_support
