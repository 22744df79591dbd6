// Painting the saver's picture: the heading's picture at the current
// position, after painting black what is left of the one drawn before.
#include <cstdio>

#include "dib/dib_draw.h"
#include "formats/picture_path.h"
#include "saver/motion.h"
#include "saver/saver_wnd.h"

void CSaverWnd::OnPaint()
{
    Heading heading = GetHeading(m_nSpeedX, m_nSpeedY);
    PaintPicture(&m_hDib[heading], heading);
}

void CSaverWnd::PaintPicture(HGLOBAL* phDib, Heading heading)
{
    CPaintDC dc(this);
    CString strPath = m_strPicture[heading];
    if (*phDib) {
        if (!m_bLeaveTrace) EraseTrail(dc);
        DrawPackedDib(dc.m_hDC, *phDib, m_ptPos.x, m_ptPos.y, m_sizePicture.cx, m_sizePicture.cy);
        return;
    }
    // The first paint of this heading, or its picture could not be read
    // before: measure and load it again. No trail is erased in this paint.
    if (GetPictureFileSize(strPath, &m_sizePicture)) KeepMeasuredPictureInside(*this);
    *phDib = LoadPicture(heading);
    if (*phDib) DrawPackedDib(dc.m_hDC, *phDib, m_ptPos.x, m_ptPos.y, m_sizePicture.cx, m_sizePicture.cy);
}

// A file named for several headings is read once: the heading takes the
// block another heading already holds for the same name.
HGLOBAL CSaverWnd::LoadPicture(Heading heading)
{
    const CString& strPath = m_strPicture[heading];
    for (int other = 0; other < kHeadingCount; ++other) {
        if (other != heading && m_hDib[other] && m_strPicture[other] == strPath) return m_hDib[other];
    }
    const PictureRead read = ReadPictureFile(strPath);
    if (read.problem != PictureProblem::None) ReportPicture(strPath, read);
    return read.dib;
}

// One line on the standard error for each file that cannot be shown whole,
// however often it is tried again. An empty path names no picture.
void CSaverWnd::ReportPicture(const CString& strPath, const PictureRead& read)
{
    const std::string path(static_cast<LPCSTR>(strPath));
    if (path.empty() || !m_reportedPictures.insert(path).second) return;
    const char* what = read.dib ? "is shown in part" : "cannot be shown";
    std::fprintf(stderr, "quirlo: the picture %s %s: %s\n", path.c_str(), what, DescribePictureProblem(read.problem));
}

// The old picture's part beside the new one (over the old height) and its
// part above or below (over the old width); with the new picture drawn over
// them they cover all of the old one, also after a step longer than the picture.
void CSaverWnd::EraseTrail(CDC& dc)
{
    const std::int16_t cx = m_sizePicture.cx;
    const std::int16_t cy = m_sizePicture.cy;

    CRect rcBeside(m_ptPrev.x, m_ptPrev.y, m_ptPos.x, Add16(m_ptPrev.y, cy));
    rcBeside.NormalizeRect();
    if (m_ptPos.x < m_ptPrev.x) OffsetRect(rcBeside, cx, 0);
    dc.FillRect(rcBeside, &m_brBlack);

    CRect rcAbove(m_ptPrev.x, m_ptPrev.y, Add16(m_ptPrev.x, cx), m_ptPos.y);
    rcAbove.NormalizeRect();
    if (m_ptPos.y < m_ptPrev.y) OffsetRect(rcAbove, 0, cy);
    dc.FillRect(rcAbove, &m_brBlack);

    m_ptPrev = m_ptPos;
}
