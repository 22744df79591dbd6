// CWinApp: the one application object of the process.
#pragma once

#include <memory>

#include "platform/afx/cstring.h"
#include "platform/kernel/profile.h"
#include "platform/launch.h"
#include "platform/user/messages.h"
#include "platform/win16.h"

class CWnd;

class CWinApp {
public:
    explicit CWinApp(LPCSTR appName = nullptr);
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    virtual BOOL InitInstance() { return TRUE; }
    // The message loop: runs until WM_QUIT and returns ExitInstance().
    virtual int Run();
    // The program's exit status: the code of the last WM_QUIT, 0 without one.
    virtual int ExitInstance();
    // Called when the queue is empty; frees the temporary window objects.
    virtual BOOL OnIdle(LONG lCount);

    UINT GetProfileInt(LPCSTR section, LPCSTR entry, int defaultValue);
    CString GetProfileString(LPCSTR section, LPCSTR entry, LPCSTR defaultValue = nullptr);
    BOOL WriteProfileInt(LPCSTR section, LPCSTR entry, int value);
    BOOL WriteProfileString(LPCSTR section, LPCSTR entry, LPCSTR value);

    // Profile writes from here to CommitProfileTransaction are collected in
    // memory and reach the file in one save: all of them or none. Reads go
    // to the file as it was last saved.
    void BeginProfileTransaction();
    // Saves the collected writes; None, or why the file was left unchanged
    // (a write that was refused inside the transaction stops the whole save).
    // Without an open transaction there is nothing to save: None.
    kernel::ProfileProblem CommitProfileTransaction();

    // Derives the profile name from the module file name: the file title with
    // its extension removed (when it has one) and ".INI" appended, so
    // "/usr/bin/quirlo" keeps its options in "quirlo.INI". An application
    // made without a name takes its title from the string resource 57344.
    void SetCurrentHandles();
    static CString ProfileNameFromModule(LPCSTR modulePath);

    LPCSTR m_pszAppName = nullptr;
    LPCSTR m_pszProfileName = nullptr;
    LPCSTR m_lpCmdLine = "";
    // How the platform was asked to run the program; the switches that say
    // so are not in m_lpCmdLine.
    Launch m_launch = Launch::Desktop;
    CWnd* m_pMainWnd = nullptr;
    HINSTANCE m_hInstance = nullptr;
    MSG m_msgCur{};  // the message the loop handles now; WM_QUIT when it ended

private:
    std::unique_ptr<kernel::Profile> m_pProfileTransaction;
    CString m_strProfileName;
    CString m_strAppName;
};

CWinApp* AfxGetApp();
HINSTANCE AfxGetInstanceHandle();  // the program's module; never null

// The string resource the framework takes the application title from.
constexpr UINT AFX_IDS_APP_TITLE = 0xE000;
