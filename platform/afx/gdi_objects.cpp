// The GDI object wrappers: brushes and palettes, deleted with their object.
#include "platform/afx/gdi_objects.h"

#include "platform/gdi/gdi.h"

// Ties the life of a brush or palette to one C++ object, which holds at most one handle.
CGdiObject::~CGdiObject()
{
    DeleteObject();
}

BOOL CGdiObject::Attach(HGDIOBJ object)
{
    if (!object || m_hObject) return FALSE;
    m_hObject = object;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ object = m_hObject;
    m_hObject = nullptr;
    return object;
}

BOOL CGdiObject::DeleteObject()
{
    if (!m_hObject) return FALSE;
    // Detach clears m_hObject first, so the destructor cannot delete the same handle again.
    return ::DeleteObject(Detach());
}

CBrush::CBrush(COLORREF color)
{
    CreateSolidBrush(color);
}

BOOL CBrush::CreateSolidBrush(COLORREF color)
{
    HBRUSH brush = ::CreateSolidBrush(color);
    // Attach refuses while another brush is held; the new one is then deleted and the old one
    // stays.
    if (Attach(brush)) return TRUE;
    ::DeleteObject(brush);
    return FALSE;
}

BOOL CPalette::CreatePalette(const LOGPALETTE* palette)
{
    HPALETTE created = ::CreatePalette(palette);
    if (Attach(created)) return TRUE;
    ::DeleteObject(created);
    return FALSE;
}
