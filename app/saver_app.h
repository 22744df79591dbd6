// CSaverApp: the application object. Its command line chooses, once, whether
// the program runs the saver or opens the configuration dialog.
#pragma once

#include "platform/afx/afxwin.h"

class CSaverApp : public CWinApp {
public:
    enum class Mode { Run, ConfigureWithActiveParent, ConfigureWithoutParent };

    CSaverApp() = default;

    BOOL InitInstance() override;

    // The mode a command line asks for: the whole line is compared,
    // case-sensitively, with the three run and the three configure switches.
    static Mode ModeFromCommandLine(LPCSTR lpCmdLine);

protected:
    // Configuration mode with the dialog's parent, which may be null.
    virtual void DoConfigure(CWnd* pParent);

private:
    BOOL RunSaver();
};
