// CFullScreenWnd: a screen saver's window. It covers the screen, top-most,
// with the invisible cursor, and closes itself as soon as the user moves the
// mouse, clicks or types. It lives on the heap and deletes itself when its
// window is gone; destroying it ends the program.
#pragma once

#include "platform/afx/afxwin.h"

class CFullScreenWnd : public CWnd {
public:
    CFullScreenWnd() = default;
    ~CFullScreenWnd() override = default;

    // TRUE when the window exists. On FALSE the object is already deleted.
    BOOL Create();

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;

    // Where the cursor was the first time the mouse (or a deactivation) was
    // seen; set once for the whole run.
    static BOOL s_bMouseSeen;
    static POINT s_ptMouseStart;

private:
    void ApplyMouseMoveRule();
    void NudgeCursor();

    DECLARE_MESSAGE_MAP()
};
