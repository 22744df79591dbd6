// The framework's GDI object wrappers: a C++ object that owns one platform
// object and deletes it with itself.
#pragma once

#include "platform/bitmap.h"
#include "platform/win16.h"

class CGdiObject {
public:
    CGdiObject() = default;
    virtual ~CGdiObject();
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    // Takes ownership of a platform object. FALSE for a null handle, and when
    // this object holds one already (it would otherwise be lost).
    BOOL Attach(HGDIOBJ object);
    // Gives up ownership without deleting; returns the handle.
    HGDIOBJ Detach();
    // Deletes the platform object; FALSE when there is none.
    BOOL DeleteObject();

    HGDIOBJ m_hObject = nullptr;
};

class CBrush : public CGdiObject {
public:
    CBrush() = default;
    explicit CBrush(COLORREF color);  // a solid brush; without one when creation fails

    BOOL CreateSolidBrush(COLORREF color);
    operator HBRUSH() const { return m_hObject; }  // NOLINT: the framework's conversion
};

class CPalette : public CGdiObject {
public:
    BOOL CreatePalette(const LOGPALETTE* palette);
    operator HPALETTE() const { return m_hObject; }  // NOLINT: the framework's conversion
};
