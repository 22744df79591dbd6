// The configuration dialog: its data exchange, its save, and the buttons
// that browse for pictures and show the about dialog.
#include "dialogs/config_dlg.h"

#include "dialogs/about_dlg.h"
#include "platform/afx/data_exchange.h"
#include "platform/afx/file_dialog.h"
#include "settings/save_problem.h"

// OnOK needs no entry, being an override of a virtual method.
BEGIN_MESSAGE_MAP(CConfigDlg, CDialog)
ON_COMMAND(IDC_INFO, OnInfo)
ON_COMMAND(IDC_BROWSE1, OnBrowsePicture1)
ON_COMMAND(IDC_BROWSE2, OnBrowsePicture2)
ON_COMMAND(IDC_BROWSE3, OnBrowsePicture3)
ON_COMMAND(IDC_BROWSE4, OnBrowsePicture4)
END_MESSAGE_MAP()

CConfigDlg::CConfigDlg(CWnd* pParent)
    : CDialog(CConfigDlg::IDD, pParent),
      m_bLeaveTrace(0),
      m_nSpeedX(0),
      m_nSpeedY(0),
      m_bRubberCorners(0),
      m_nFramesPerSecond(0),
      m_nClearSeconds(0)
{
}

CConfigDlg::~CConfigDlg() = default;

// Serves both directions: UpdateData(TRUE) brings the fields into the members, UpdateData(FALSE)
// the members into the fields. Each range check directly follows the exchange of its own field,
// because a failed check refers back to the control exchanged last.
void CConfigDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_LEAVE_TRACE, m_bLeaveTrace);
    DDX_Text(pDX, IDC_SPEED_X, m_nSpeedX);
    DDV_MinMaxInt(pDX, m_nSpeedX, kSpeedRange.low, kSpeedRange.high);
    DDX_Text(pDX, IDC_SPEED_Y, m_nSpeedY);
    DDV_MinMaxInt(pDX, m_nSpeedY, kSpeedRange.low, kSpeedRange.high);
    DDX_Check(pDX, IDC_RUBBER_CORNERS, m_bRubberCorners);
    DDX_Text(pDX, IDC_FRAMES_PER_SECOND, m_nFramesPerSecond);
    DDV_MinMaxInt(pDX, m_nFramesPerSecond, kFramesPerSecondRange.low, kFramesPerSecondRange.high);
    // Fields 1 to 4 stand for SE, NE, NW and SW. The browse handlers below repeat this pairing;
    // changing it in one place only would put a chosen path into another field.
    DDX_Text(pDX, IDC_PICTURE1, m_strPicture[SE]);
    DDX_Text(pDX, IDC_PICTURE2, m_strPicture[NE]);
    DDX_Text(pDX, IDC_PICTURE3, m_strPicture[NW]);
    DDX_Text(pDX, IDC_PICTURE4, m_strPicture[SW]);
    DDX_Text(pDX, IDC_CLEAR_SECONDS, m_nClearSeconds);
    DDV_MinMaxUInt(pDX, m_nClearSeconds, kClearSecondsRange.low, kClearSecondsRange.high);
}

// Reads the members, not the controls, so what was typed counts only after a successful
// UpdateData(TRUE), as in OnOK.
SaverSettings CConfigDlg::ChosenSettings() const
{
    // The checks of the data exchange keep the numbers within 16 bits.
    SaverSettings settings;
    settings.nSpeedX = static_cast<std::int16_t>(m_nSpeedX);
    settings.nSpeedY = static_cast<std::int16_t>(m_nSpeedY);
    settings.nFramesPerSecond = static_cast<std::int16_t>(m_nFramesPerSecond);
    settings.nClearSeconds = static_cast<std::uint16_t>(m_nClearSeconds);
    settings.bLeaveTrace = static_cast<BOOL>(m_bLeaveTrace);
    settings.bRubberCorners = static_cast<BOOL>(m_bRubberCorners);
    for (int heading = 0; heading < kHeadingCount; ++heading)
        settings.strPicture[heading] = m_strPicture[heading];
    return settings;
}

void CConfigDlg::OnOK()
{
    if (!UpdateData(TRUE)) return;
    kernel::ProfileProblem problem = WriteSettings(ChosenSettings());
    if (problem != kernel::ProfileProblem::None) {
        AfxMessageBox(SaveFailureMessage(problem), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // Closes directly instead of through the base class's OnOK, since the exchange has already
    // been done above.
    EndDialog(IDOK);
}

// strPicture refers to an element of m_strPicture, so assigning to it changes what the exchange at
// the end displays. Cancelling returns before that and leaves members and fields as they were.
void CConfigDlg::BrowsePicture(CString& strPicture)
{
    CString strFilter;
    strFilter.LoadString(IDS_PICTURE_FILTER);
    // The dialog starts from the member, not from what the field shows now.
    CFileDialog dlg(TRUE, "", strPicture, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, strFilter, this);
    if (dlg.DoModal() != IDOK) return;
    strPicture = dlg.GetPathName();
    // Every field shows its member again, the chosen path among them; what
    // was typed since the last exchange is given up.
    UpdateData(FALSE);
}

// The texts are loaded before DoModal because the box copies them into its controls as it opens.
// Its result is ignored: nothing here depends on how it was closed.
void CConfigDlg::OnInfo()
{
    CAboutDlg dlg;
    dlg.m_strVersion.LoadString(IDS_VERSION);
    dlg.m_strEdition.LoadString(IDS_EDITION);
    dlg.DoModal();
}

void CConfigDlg::OnBrowsePicture1()
{
    BrowsePicture(m_strPicture[SE]);
}
void CConfigDlg::OnBrowsePicture2()
{
    BrowsePicture(m_strPicture[NE]);
}
void CConfigDlg::OnBrowsePicture3()
{
    BrowsePicture(m_strPicture[NW]);
}
void CConfigDlg::OnBrowsePicture4()
{
    BrowsePicture(m_strPicture[SW]);
}
