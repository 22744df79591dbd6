// What the file-open dialog does each time it shows a folder, on a folder of
// 2,000 files and 40 folders made when the benchmark starts: reading and
// sorting the folder, filling the two lists, and drawing them, next to the
// plain way of listing a folder with std::filesystem and std::sort.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/backend/headless/headless_backend.h"
#include "platform/commdlg/file_dialog.h"
#include "platform/gdi/gdi.h"
#include "platform/user/dialog_internal.h"
#include "platform/user/list_controls.h"
#include "platform/user/listbox_internal.h"
#include "platform/user/session.h"

namespace {

constexpr int kFiles = 2000;
constexpr int kFolders = 40;
const std::vector<std::string> kPictures = {"*.bmp", "*.dib", "*.pcx", "*.gif"};

// The folder, made once and removed when the program ends.
class BenchFolder {
public:
    BenchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "quirlo-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        m_path = pattern;
        const char* const extensions[] = {".bmp", ".DIB", ".pcx", ".gif", ".txt"};
        const char* const stems[] = {"Logo", "läufer", "Bild", "urlaub", "Ärger"};
        for (int i = 0; i < kFiles; ++i) {
            const std::string name =
                std::string(stems[i % 5]) + " " + std::to_string(i * 7919 % 10007) + extensions[i % 5];
            std::ofstream(m_path + "/" + name) << 'x';
        }
        for (int i = 0; i < kFolders; ++i)
            ::mkdir((m_path + "/Ordner " + std::to_string(i)).c_str(), 0755);
    }
    ~BenchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

const BenchFolder& Folder()
{
    static BenchFolder folder;
    return folder;
}

// The lists need no program resources.
const ResourceTable kNoResources{};

// Two list boxes the size of the dialog's, in its font, on a headless screen.
class Lists {
public:
    Lists() : m_screen(backend::headless::HeadlessOptions{})
    {
        user::StartSession(m_screen, kNoResources);
        user::RegisterListControlClasses();
        m_font = user::CreateDialogFont(8, "MS Sans Serif");
        WNDCLASS wndClass{};
        wndClass.lpfnWndProc = DefWindowProc;
        wndClass.lpszClassName = "BenchParent";
        RegisterClass(&wndClass);
        m_parent = CreateWindowEx(0, "BenchParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr,
                                  nullptr, nullptr);
        m_files = Make(10);
        m_folders = Make(170);
    }
    ~Lists()
    {
        user::EndSession();
        if (m_font) DeleteObject(m_font);
    }
    HWND FileList() const { return m_files; }
    HWND FolderList() const { return m_folders; }
    HWND Parent() const { return m_parent; }

private:
    HWND Make(int x)
    {
        HWND list = CreateWindowEx(0, "ListBox", "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_NOTIFY, x, 10,
                                   150, 117, m_parent, nullptr, nullptr, nullptr);
        SendMessage(list, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), FALSE);
        return list;
    }

    backend::headless::HeadlessBackend m_screen;
    HFONT m_font = nullptr;
    HWND m_parent = nullptr;
    HWND m_files = nullptr;
    HWND m_folders = nullptr;
};

void BM_ListFolder(benchmark::State& state)
{
    const std::string& path = Folder().Path();
    std::size_t files = 0;
    for (auto _ : state) {
        const commdlg::FolderListing listing = commdlg::ListFolder(path, kPictures);
        files = listing.files.size();
        benchmark::DoNotOptimize(listing.files.data());
    }
    state.counters["files"] = static_cast<double>(files);
}
BENCHMARK(BM_ListFolder)->Unit(benchmark::kMillisecond);

// The plain way: a directory iterator, the extension compared in lower case, a byte-wise sort.
void BM_StdFilesystemListing(benchmark::State& state)
{
    const std::string& path = Folder().Path();
    for (auto _ : state) {
        std::vector<std::string> files, folders;
        for (const auto& entry : std::filesystem::directory_iterator(path)) {
            std::string name = entry.path().filename().string();
            if (name.front() == '.') continue;
            if (entry.is_directory()) {
                folders.push_back(name);
                continue;
            }
            std::string lower = name;
            std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
            for (const char* extension : {".bmp", ".dib", ".pcx", ".gif"})
                if (lower.ends_with(extension)) files.push_back(name);
        }
        std::sort(files.begin(), files.end());
        std::sort(folders.begin(), folders.end());
        benchmark::DoNotOptimize(files.data());
    }
}
BENCHMARK(BM_StdFilesystemListing)->Unit(benchmark::kMillisecond);

void BM_FillLists(benchmark::State& state)
{
    const commdlg::FolderListing listing = commdlg::ListFolder(Folder().Path(), kPictures);
    Lists lists;
    for (auto _ : state)
        commdlg::FillFileLists(lists.FileList(), lists.FolderList(), listing, true);
    state.counters["items"] = static_cast<double>(SendMessage(lists.FileList(), LB_GETCOUNT, 0, 0) +
                                                  SendMessage(lists.FolderList(), LB_GETCOUNT, 0, 0));
}
BENCHMARK(BM_FillLists)->Unit(benchmark::kMillisecond);

// Everything between a double click on a folder and the folder on the
// screen: reading it, filling the lists and drawing them.
void BM_ShowFolder(benchmark::State& state)
{
    Lists lists;
    for (auto _ : state) {
        const commdlg::FolderListing listing = commdlg::ListFolder(Folder().Path(), kPictures);
        commdlg::FillFileLists(lists.FileList(), lists.FolderList(), listing, true);
        UpdateWindow(lists.Parent());
    }
}
BENCHMARK(BM_ShowFolder)->Unit(benchmark::kMillisecond);

// Keys in a list of 2,000 files: End, then Home, each drawn.
void BM_ScrollThroughFiles(benchmark::State& state)
{
    const commdlg::FolderListing listing = commdlg::ListFolder(Folder().Path(), kPictures);
    Lists lists;
    commdlg::FillFileLists(lists.FileList(), lists.FolderList(), listing, true);
    for (auto _ : state) {
        SendMessage(lists.FileList(), WM_KEYDOWN, VK_END, 1);
        UpdateWindow(lists.Parent());
        SendMessage(lists.FileList(), WM_KEYDOWN, VK_HOME, 1);
        UpdateWindow(lists.Parent());
    }
}
BENCHMARK(BM_ScrollThroughFiles)->Unit(benchmark::kMicrosecond);

}  // namespace
