// CWinApp: the one application object of the process.
#pragma once

#include "platform/afx/cstring.h"
#include "platform/win16.h"

class CWnd;

class CWinApp {
public:
    explicit CWinApp(LPCSTR appName = nullptr);
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    virtual BOOL InitInstance() { return TRUE; }

    UINT GetProfileInt(LPCSTR section, LPCSTR entry, int defaultValue);
    CString GetProfileString(LPCSTR section, LPCSTR entry, LPCSTR defaultValue = nullptr);
    BOOL WriteProfileInt(LPCSTR section, LPCSTR entry, int value);
    BOOL WriteProfileString(LPCSTR section, LPCSTR entry, LPCSTR value);

    // Derives the profile name from the module file name: the file title with
    // its extension removed (when it has one) and ".INI" appended, so
    // "/usr/bin/quirlo" keeps its options in "quirlo.INI".
    void SetCurrentHandles();
    static CString ProfileNameFromModule(LPCSTR modulePath);

    LPCSTR m_pszAppName = nullptr;
    LPCSTR m_pszProfileName = nullptr;
    LPCSTR m_lpCmdLine = "";
    CWnd* m_pMainWnd = nullptr;
    HINSTANCE m_hInstance = nullptr;

private:
    CString m_strProfileName;
};

CWinApp* AfxGetApp();
