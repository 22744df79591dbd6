// CSaverWnd: its state, its timer and the motion step.
#include "saver/saver_wnd.h"

#include "dib/dib_file.h"
#include "saver/motion.h"

namespace {

constexpr UINT kTimerId = 0;
constexpr UINT kSlowestInterval = 1000;

// A position that keeps a picture of the size within 0..edge where it fits,
// and at 0 where it does not.
std::int16_t KeepInside(std::int16_t pos, std::int16_t size, std::int16_t edge)
{
    if (pos + size > edge) pos = static_cast<std::int16_t>(edge - size);
    return pos < 0 ? std::int16_t{0} : pos;
}

}  // namespace

BEGIN_MESSAGE_MAP(CSaverWnd, CFullScreenWnd)
ON_WM_CREATE()
ON_WM_TIMER()
ON_WM_DESTROY()
ON_WM_ERASEBKGND()
ON_WM_PAINT()
ON_WM_SIZE()
END_MESSAGE_MAP()

CSaverWnd::CSaverWnd() : CSaverWnd(SettingOverrides{}) {}

CSaverWnd::CSaverWnd(const SettingOverrides& overrides)
    : m_rcClient{0, 0, 0, 0},
      // No picture has been measured yet: the first paint measures one, and a
      // motion step before that bounces a picture of no size.
      m_sizePicture{0, 0}
{
    for (HGLOBAL& dib : m_hDib)
        dib = nullptr;
    m_nTimer = 0;
    m_ptPos = POINT{0, 0};
    m_ptPrev = POINT{0, 0};
    m_brBlack.Attach(CreateSolidBrush(RGB(0, 0, 0)));
    m_nTicks = 0;
    m_nSeconds = 0;

    SaverSettings settings = ReadSettings();
    ApplyOverrides(overrides, settings);
    m_nSpeedX = settings.nSpeedX;
    m_nSpeedY = settings.nSpeedY;
    m_nFramesPerSecond = settings.nFramesPerSecond;
    m_nClearSeconds = static_cast<std::int16_t>(settings.nClearSeconds);
    m_bLeaveTrace = settings.bLeaveTrace;
    m_bRubberCorners = settings.bRubberCorners;
    for (int heading = 0; heading < kHeadingCount; ++heading)
        m_strPicture[heading] = settings.strPicture[heading];
}

CSaverWnd::~CSaverWnd()
{
    // Headings that name the same file share one block: each block is freed once.
    for (int heading = 0; heading < kHeadingCount; ++heading) {
        bool shared = false;
        for (int earlier = 0; earlier < heading; ++earlier)
            shared = shared || m_hDib[earlier] == m_hDib[heading];
        if (m_hDib[heading] && !shared) FreeDib(m_hDib[heading]);
    }
}

UINT CSaverWnd::TimerInterval(std::int16_t nFramesPerSecond)
{
    if (nFramesPerSecond < 1) return kSlowestInterval;
    return static_cast<UINT>(1000 / nFramesPerSecond);
}

int CSaverWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CFullScreenWnd::OnCreate(lpCreateStruct) == -1) return -1;
    m_nTimer = SetTimer(kTimerId, TimerInterval(m_nFramesPerSecond), nullptr);
    GetClientRect(&m_rcClient);
    return 0;
}

void CSaverWnd::OnTimer(UINT /*nIDEvent*/)
{
    unsigned requests = RunMotionTick(*this);
    // Both requests in one tick merge into one paint that starts with the erase.
    if (requests & kRepaintClear) InvalidateRect(nullptr, TRUE);
    if (requests & kRepaintPlain) InvalidateRect(nullptr, FALSE);
}

// The screen the window covers changed size (a hack's window was resized):
// the picture bounces off the new edges, and a picture the new edges left
// outside comes back in, as it would bounce back and forth outside for ever.
void CSaverWnd::OnSize(UINT /*nType*/, int /*cx*/, int /*cy*/)
{
    GetClientRect(&m_rcClient);
    m_ptPos.x = KeepInside(m_ptPos.x, m_sizePicture.cx, m_rcClient.right);
    m_ptPos.y = KeepInside(m_ptPos.y, m_sizePicture.cy, m_rcClient.bottom);
}

void CSaverWnd::OnDestroy()
{
    if (m_nTimer) KillTimer(kTimerId);
}

BOOL CSaverWnd::OnEraseBkgnd(CDC* pDC)
{
    pDC->FillRect(&m_rcClient, &m_brBlack);
    return TRUE;
}
