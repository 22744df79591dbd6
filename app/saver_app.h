// CSaverApp: the application object. Its command line chooses, once, whether
// the program runs the saver or opens the configuration dialog.
#pragma once

#include "platform/afx/afxwin.h"
#include "settings/setting_overrides.h"

class CSaverApp : public CWinApp {
public:
    // Hack: the saver in a window a screen-saver daemon names (hack_command_line.h).
    enum class Mode { Run, Hack, ConfigureWithActiveParent, ConfigureWithoutParent };

    CSaverApp() = default;

    BOOL InitInstance() override;

    // The mode a launch asks for. The platform has compared the whole line,
    // case-sensitively, with the three run switches, and taken off the
    // options that name a daemon's window; what is left is compared the same
    // way with the three configure switches.
    static Mode ModeFromLaunch(Launch launch, LPCSTR lpCmdLine);

protected:
    // Configuration mode with the dialog's parent, which may be null.
    virtual void DoConfigure(CWnd* pParent);

private:
    BOOL RunSaver(const SettingOverrides& overrides);
    BOOL RunHack();
};
