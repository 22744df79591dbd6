// The framework's window classes in one include: the application object,
// CWnd with its message maps, device contexts, CRect, the GDI wrappers and
// the platform's USER and GDI operations.
#pragma once

#include "platform/afx/crect.h"
#include "platform/afx/dc.h"
#include "platform/afx/gdi_objects.h"
#include "platform/afx/winapp.h"
#include "platform/afx/wnd.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"
