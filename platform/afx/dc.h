// Device contexts of the framework: CDC wraps a platform device context,
// CPaintDC is the one BeginPaint hands out for a window's WM_PAINT.
#pragma once

#include "platform/afx/gdi_objects.h"
#include "platform/user/user.h"

class CWnd;

class CDC {
public:
    CDC() = default;
    virtual ~CDC() = default;
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    void FillRect(LPCRECT lpRect, CBrush* pBrush);

    HDC m_hDC = nullptr;
};

class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* pWnd);
    ~CPaintDC() override;

    PAINTSTRUCT m_ps{};

protected:
    HWND m_hWnd = nullptr;
};
