// CWinApp: the application object, its profile name and its profile operations.
#include "platform/afx/winapp.h"

#include <cstring>

#include "platform/afx/wnd.h"
#include "platform/commdlg/commdlg.h"
#include "platform/kernel/kernel.h"
#include "platform/user/resources.h"

namespace {
// Keeps the application object behind one global pointer, runs its message loop and reads and
// writes its profile. The profile calls pass on m_pszProfileName, which SetCurrentHandles fills
// in, so that call belongs before them. Writes go straight to the file unless a transaction is
// open; then they gather in a kernel::Profile until the commit.
CWinApp* g_app = nullptr;
constexpr int kPathBufferSize = 260;
}  // namespace

CWinApp::CWinApp(LPCSTR appName) : m_pszAppName(appName)
{
    g_app = this;
}

CWinApp::~CWinApp()
{
    // Clears the pointer only if it still names this object, since a later constructor call may
    // have replaced it.
    if (g_app == this) g_app = nullptr;
}

CWinApp* AfxGetApp()
{
    return g_app;
}

HINSTANCE AfxGetInstanceHandle()
{
    return GetProgramInstance();
}

CString CWinApp::ProfileNameFromModule(LPCSTR modulePath)
{
    char title[kPathBufferSize];
    if (GetFileTitle(modulePath, title, kPathBufferSize) != 0) std::strcpy(title, "quirlo");
    // A Linux program usually has no extension, so only a real one is
    // removed rather than the last four characters.
    if (char* dot = std::strrchr(title, '.'); dot && dot != title) *dot = '\0';
    // A title "tool.bin" gives "tool.INI"; a leading dot starts no extension, so ".tool" gives
    // ".tool.INI".
    return CString(title) + ".INI";
}

void CWinApp::SetCurrentHandles()
{
    char module[kPathBufferSize];
    GetModuleFileName(m_hInstance, module, kPathBufferSize);
    m_strProfileName = ProfileNameFromModule(module);
    // Points at the text m_strProfileName holds, so the pointer must be set again whenever that
    // string changes.
    m_pszProfileName = m_strProfileName;
    if (!m_pszAppName) {
        char title[kPathBufferSize];
        if (LoadString(m_hInstance, AFX_IDS_APP_TITLE, title, kPathBufferSize) > 0) {
            m_strAppName = title;
            m_pszAppName = m_strAppName;
        }
    }
}

int CWinApp::Run()
{
    for (LONG idleCount = 0;;) {
        MSG peek;
        // Peeking leaves the message queued. OnIdle runs once before GetMessage blocks, and its
        // result is not used to ask for more idle calls.
        if (!::PeekMessage(&peek, nullptr, 0, 0, PM_NOREMOVE)) OnIdle(idleCount++);
        // GetMessage returns 0 for WM_QUIT and leaves it in m_msgCur, where ExitInstance reads the
        // exit code.
        if (!::GetMessage(&m_msgCur, nullptr, 0, 0)) break;
        ::TranslateMessage(&m_msgCur);
        ::DispatchMessage(&m_msgCur);
        idleCount = 0;
    }
    return ExitInstance();
}

int CWinApp::ExitInstance()
{
    return m_msgCur.message == WM_QUIT ? static_cast<int>(m_msgCur.wParam) : 0;
}

BOOL CWinApp::OnIdle(LONG /*lCount*/)
{
    // A temporary CWnd may be gone once the queue runs empty, so no pointer to one may be kept
    // beyond the current message.
    CWnd::DeleteTempMap();
    return FALSE;
}

UINT CWinApp::GetProfileInt(LPCSTR section, LPCSTR entry, int defaultValue)
{
    return GetPrivateProfileInt(section, entry, defaultValue, m_pszProfileName);
}

CString CWinApp::GetProfileString(LPCSTR section, LPCSTR entry, LPCSTR defaultValue)
{
    char value[kPathBufferSize];
    GetPrivateProfileString(section, entry, defaultValue ? defaultValue : "", value, kPathBufferSize, m_pszProfileName);
    return CString(value);
}

BOOL CWinApp::WriteProfileInt(LPCSTR section, LPCSTR entry, int value)
{
    char text[16];
    wsprintf(text, "%d", value);
    return WriteProfileString(section, entry, text);
}

BOOL CWinApp::WriteProfileString(LPCSTR section, LPCSTR entry, LPCSTR value)
{
    if (!m_pProfileTransaction) return WritePrivateProfileString(section, entry, value, m_pszProfileName);
    return m_pProfileTransaction->SetValue(section, entry, value) ? TRUE : FALSE;
}

void CWinApp::BeginProfileTransaction()
{
    // A second call keeps the open transaction together with the writes it has collected.
    if (!m_pProfileTransaction) m_pProfileTransaction = std::make_unique<kernel::Profile>(m_pszProfileName);
}

kernel::ProfileProblem CWinApp::CommitProfileTransaction()
{
    if (!m_pProfileTransaction) return kernel::ProfileProblem::None;
    kernel::ProfileProblem problem = m_pProfileTransaction->Save();
    // The transaction closes even when the save failed: its writes are dropped and later ones go
    // directly to the file.
    m_pProfileTransaction.reset();
    return problem;
}
