// Painting the saver's picture: the heading's picture at the current
// position, after painting black what is left of the one drawn before.
#include "dib/dib_draw.h"
#include "dib/dib_header.h"
#include "dib/dib_lock.h"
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
    if (*phDib) {
        if (!m_bLeaveTrace) EraseTrail(dc);
        DrawPackedDib(dc.m_hDC, *phDib, m_ptPos.x, m_ptPos.y, m_sizePicture.cx, m_sizePicture.cy);
        return;
    }
    // The first paint of this heading, or its picture could not be read
    // before: measure and load it again, both from one read of the file. A
    // file whose header gives a size sets it, also when its pixels fail. No
    // trail is erased in this paint.
    const PictureRead read = LoadPicture(heading);
    if (read.measured) {
        m_sizePicture = PictureSize16(read);
        KeepMeasuredPictureInside(*this);
    }
    *phDib = read.dib;
    if (*phDib) DrawPackedDib(dc.m_hDC, *phDib, m_ptPos.x, m_ptPos.y, m_sizePicture.cx, m_sizePicture.cy);
}

// A file named for several headings is read once: the heading takes the
// block another heading already holds for the same name.
PictureRead CSaverWnd::LoadPicture(Heading heading)
{
    const CString& strPath = m_strPicture[heading];
    for (int other = 0; other < kHeadingCount; ++other) {
        if (other != heading && m_hDib[other] && m_strPicture[other] == strPath) return HeldPicture(m_hDib[other]);
    }
    return m_pictureLoader.Load(static_cast<LPCSTR>(strPath), HeldPictureBytes());
}

// A block already held, with the size its header gives.
PictureRead CSaverWnd::HeldPicture(HGLOBAL hDib)
{
    PictureRead read;
    read.dib = hDib;
    CDibLock lock(hDib);
    if (const BYTE* bytes = lock.Bytes()) {
        read.measured = true;
        read.width = GetDibWidth(bytes);
        read.height = GetDibHeight(bytes);
    }
    return read;
}

// What the pictures held take, each shared block once.
std::uint64_t CSaverWnd::HeldPictureBytes() const
{
    std::uint64_t bytes = 0;
    for (int heading = 0; heading < kHeadingCount; ++heading) {
        bool counted = false;
        for (int earlier = 0; earlier < heading; ++earlier)
            counted = counted || m_hDib[earlier] == m_hDib[heading];
        if (m_hDib[heading] && !counted) bytes += GlobalSize(m_hDib[heading]);
    }
    return bytes;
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
