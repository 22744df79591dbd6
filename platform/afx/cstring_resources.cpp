// CString's one use of the program's resources.
#include "platform/afx/cstring.h"
#include "platform/user/resources.h"

BOOL CString::LoadString(UINT id)
{
    // The whole string, however long: a copy through a fixed buffer would
    // cut long texts such as the file filter. As in the framework, a missing
    // string leaves the text empty and gives FALSE, as an empty one does.
    LPCSTR text = FindStringResource(id);
    m_text = text ? text : "";
    return m_text.empty() ? FALSE : TRUE;
}
