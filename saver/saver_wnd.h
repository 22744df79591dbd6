// CSaverWnd: the saver's full-screen window with the bouncing picture. Its
// timer drives the motion step, each tick asks for a repaint, and each paint
// draws the picture of the current heading (see saver_paint.cpp).
#pragma once

#include <cstdint>

#include "formats/picture_path.h"
#include "platform/afx/afxwin.h"
#include "saver/fullscreen_wnd.h"
#include "saver/picture_loader.h"
#include "settings/saver_settings.h"
#include "settings/setting_overrides.h"

class CSaverWnd : public CFullScreenWnd {
public:
    // Reads the settings; the window is made by Create.
    CSaverWnd();
    // Reads the settings and puts the overrides of this run over them.
    explicit CSaverWnd(const SettingOverrides& overrides);
    ~CSaverWnd() override;

    // The timer interval for a frame rate: 1000 / fps milliseconds, and one
    // second for a rate below 1 (only a hand-edited profile holds one).
    static UINT TimerInterval(std::int16_t nFramesPerSecond);

    // Attributes, in the order the saver has always kept them. The motion
    // step works on them directly.
    HGLOBAL m_hDib[kHeadingCount];  // the loaded picture of each heading; 0 = not loaded yet
    UINT m_nTimer;                  // nonzero while the timer runs
    std::int16_t m_nTicks;
    std::int16_t m_nSeconds;
    RECT m_rcClient;
    SIZE m_sizePicture;  // the size the last measured picture has; every picture is drawn with it
    POINT m_ptPos;
    POINT m_ptPrev;  // where the last trail-erasing paint drew the picture
    std::int16_t m_nSpeedX;
    std::int16_t m_nSpeedY;
    CBrush m_brBlack;
    BOOL m_bLeaveTrace;
    BOOL m_bRubberCorners;
    std::int16_t m_nFramesPerSecond;
    std::int16_t m_nClearSeconds;
    CString m_strPicture[kHeadingCount];

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnTimer(UINT nIDEvent);
    afx_msg void OnDestroy();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);

    void PaintPicture(HGLOBAL* phDib, Heading heading);

private:
    void EraseTrail(CDC& dc);
    PictureRead LoadPicture(Heading heading);
    static PictureRead HeldPicture(HGLOBAL hDib);
    std::uint64_t HeldPictureBytes() const;

public:
    CPictureLoader m_pictureLoader;  // reads the files, remembers the refusals

    DECLARE_MESSAGE_MAP()
};
