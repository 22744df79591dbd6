// Configuration mode: the options shown in the configuration dialog and,
// when the user confirms it, written back.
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

    // Cancel, or a dialog that could not open, leaves the profile as it is.
    if (dlg.DoModal() != IDOK) return;

    // Every option is written, changed or not. The checks of the dialog keep
    // the numbers within 16 bits.
    settings.nSpeedX = static_cast<std::int16_t>(dlg.m_nSpeedX);
    settings.nSpeedY = static_cast<std::int16_t>(dlg.m_nSpeedY);
    settings.nFramesPerSecond = static_cast<std::int16_t>(dlg.m_nFramesPerSecond);
    settings.nClearSeconds = dlg.m_nClearSeconds;
    settings.bLeaveTrace = static_cast<BOOL>(dlg.m_bLeaveTrace);
    settings.bRubberCorners = static_cast<BOOL>(dlg.m_bRubberCorners);
    for (int heading = 0; heading < kHeadingCount; ++heading)
        settings.strPicture[heading] = dlg.m_strPicture[heading];
    WriteSettings(settings);
}
