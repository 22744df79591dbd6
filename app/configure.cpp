// Configuration mode: the options shown in the configuration dialog, which
// saves them itself when the user confirms it.
#include "app/saver_app.h"
#include "dialogs/config_dlg.h"
#include "settings/saver_settings.h"

void CSaverApp::DoConfigure(CWnd* pParent)
{
    CConfigDlg dlg(pParent);
    SaverSettings settings = ReadSettings();
    dlg.m_nSpeedX = settings.nSpeedX;
    dlg.m_nSpeedY = settings.nSpeedY;
    dlg.m_nFramesPerSecond = settings.nFramesPerSecond;
    dlg.m_bLeaveTrace = settings.bLeaveTrace;
    dlg.m_bRubberCorners = settings.bRubberCorners;
    for (int heading = 0; heading < kHeadingCount; ++heading)
        dlg.m_strPicture[heading] = settings.strPicture[heading];
    dlg.m_nClearSeconds = settings.nClearSeconds;

    // "OK" has saved the options; Cancel, or a dialog that could not open,
    // leaves the profile as it is.
    dlg.DoModal();
}
